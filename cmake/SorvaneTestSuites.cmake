# ctest runs each GoogleTest suite of a test program as one test (one process
# per suite, not per test case): starting a process costs over a second under
# the sanitizers, which for 500 cases was a large share of a CI run.
#
#   sorvane_add_test_suites(<target> [ENVIRONMENT "NAME=value;..."])
#
# After each link the program lists its tests; a generated file then adds one
# ctest test per suite, running it with --gtest_filter=<suite>.*

set(SORVANE_LIST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/SorvaneListSuites.cmake")

function(sorvane_add_test_suites target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ENVIRONMENT")
    set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND "${CMAKE_COMMAND}"
            -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "CTEST_FILE=${ctest_file}"
            -D "TEST_ENVIRONMENT=${arg_ENVIRONMENT}"
            -P "${SORVANE_LIST_SUITES_SCRIPT}"
        BYPRODUCTS "${ctest_file}"
        VERBATIM)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${ctest_file}")
endfunction()
