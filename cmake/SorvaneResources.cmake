# The 60 drive models and the editor artwork, compiled into the plug-in.
# Each resource is reachable through BinaryData::getNamedResource by its file
# name with the dot replaced by an underscore ("modelJson07_json").

# One file per trained model (sorvane::kNumTrainedModels, which the build checks against it).
set(SORVANE_MODEL_COUNT 60)
math(EXPR _sorvane_last_model "${SORVANE_MODEL_COUNT} - 1")
set(_sorvane_models "")
foreach(i RANGE 0 ${_sorvane_last_model})
    if(i LESS 10)
        set(_n "0${i}")
    else()
        set(_n "${i}")
    endif()
    set(_f "${CMAKE_CURRENT_SOURCE_DIR}/resources/models/modelJson${_n}.json")
    if(NOT EXISTS "${_f}")
        message(FATAL_ERROR "Missing drive model ${_f}: run tools/training's export")
    endif()
    list(APPEND _sorvane_models "${_f}")
endforeach()

juce_add_binary_data(SorvaneModels
    HEADER_NAME SorvaneModelData.h
    NAMESPACE SorvaneModelData
    SOURCES ${_sorvane_models})
# The generated sources depend only on the list of files, not on what they
# hold: a changed model re-runs the configuration, which rewrites that list.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_sorvane_models})

file(GLOB _sorvane_images CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/resources/images/*.png")
if(NOT _sorvane_images)
    # keeps the target valid before the artwork exists
    set(_sorvane_images "${CMAKE_CURRENT_SOURCE_DIR}/resources/images/README.md")
endif()
juce_add_binary_data(SorvaneImages
    HEADER_NAME SorvaneImageData.h
    NAMESPACE SorvaneImageData
    SOURCES ${_sorvane_images})
