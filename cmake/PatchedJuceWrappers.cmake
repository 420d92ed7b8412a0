# The VST3 and LV2 formats are built from a copy of Debian's JUCE wrapper
# sources with patches/juce-7.0.5-wrappers.patch applied (its top says why);
# every other JUCE source still comes from the package.
#
# Call after find_package(JUCE) and juce_add_plugin(<target>).
function(sorvane_use_patched_juce_wrappers plugin_target)
    set(patch_file "${PROJECT_SOURCE_DIR}/patches/juce-7.0.5-wrappers.patch")
    set(copy "${CMAKE_BINARY_DIR}/patched-juce/modules")
    set(stamp "${CMAKE_BINARY_DIR}/patched-juce/applied.stamp")

    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch_file}")

    set(patched_sources
        "${JUCE_MODULES_DIR}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
        "${JUCE_MODULES_DIR}/juce_audio_plugin_client/LV2/juce_LV2_Client.cpp"
        "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h")

    set(stale FALSE)
    foreach(input IN LISTS patch_file patched_sources)
        if(NOT EXISTS "${stamp}" OR "${input}" IS_NEWER_THAN "${stamp}")
            set(stale TRUE)
        endif()
    endforeach()

    if(stale)
        find_program(SORVANE_PATCH_PROGRAM patch)
        if(NOT SORVANE_PATCH_PROGRAM)
            message(FATAL_ERROR "The program 'patch' is needed to build the plug-in wrappers (apt-get install patch).")
        endif()

        file(REMOVE_RECURSE "${copy}")
        file(COPY "${JUCE_MODULES_DIR}/juce_audio_plugin_client" DESTINATION "${copy}")
        file(COPY "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h"
             DESTINATION "${copy}/juce_audio_processors/format_types")

        execute_process(COMMAND "${SORVANE_PATCH_PROGRAM}" -p1 --forward --batch -d "${copy}" -i "${patch_file}"
                        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "patches/juce-7.0.5-wrappers.patch does not apply to ${JUCE_MODULES_DIR}:\n${output}")
        endif()
        file(TOUCH "${stamp}")
    endif()

    foreach(format VST3 LV2)
        if(TARGET juce_audio_plugin_client_${format})
            # The same sources, each taken from the copy.
            get_target_property(sources juce_audio_plugin_client_${format} INTERFACE_SOURCES)
            list(TRANSFORM sources REPLACE "^${JUCE_MODULES_DIR}/" "${copy}/")
            set_property(TARGET juce_audio_plugin_client_${format} PROPERTY INTERFACE_SOURCES ${sources})
        endif()
        if(TARGET ${plugin_target}_${format})
            # The wrapper includes <juce_audio_processors/format_types/juce_VST3Common.h>:
            # the patched copy is found first.
            target_include_directories(${plugin_target}_${format} BEFORE PRIVATE "${copy}")
        endif()
    endforeach()
endfunction()
