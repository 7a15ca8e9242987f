# The logic built for the host against the fake platform, tested with GoogleTest.

find_package(Threads REQUIRED)

# Compiler and linker flags for a sanitizer build, given to every target here
# (GoogleTest included), e.g. "-fsanitize=address,undefined -fno-sanitize-recover=all".
set(SYSFACTS_SANITIZE "" CACHE STRING "Sanitizer flags for the native build")
# The libFuzzer targets of tests/fuzz/ instead of the GoogleTest tests; needs clang.
option(SYSFACTS_FUZZ "Build the fuzz targets (clang, libFuzzer)" OFF)
if(SYSFACTS_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "SYSFACTS_FUZZ needs clang++ (libFuzzer): configure with the fuzz preset")
    endif()
    set(SYSFACTS_SANITIZE "-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all")
endif()
if(SYSFACTS_SANITIZE)
    separate_arguments(sysfacts_sanitize_flags UNIX_COMMAND "${SYSFACTS_SANITIZE}")
    add_compile_options(${sysfacts_sanitize_flags} -fno-omit-frame-pointer)
    add_link_options(${sysfacts_sanitize_flags})
endif()

add_library(sysfacts-logic STATIC ${SYSFACTS_SOURCES} src/exports/reset_for_testing.cpp)
target_include_directories(sysfacts-logic PUBLIC src include)
target_link_libraries(sysfacts-logic PUBLIC sysfacts-export-list)
# The test-only reset of the library's process-wide state; the DLL has none.
target_compile_definitions(sysfacts-logic PUBLIC SYSFACTS_TESTING)
target_compile_options(sysfacts-logic PUBLIC -Wall -Wextra -Wpedantic)
target_link_libraries(sysfacts-logic PUBLIC Threads::Threads)

# The fake platform the logic runs on here, with the tests' own headers. An
# object library: its objects are always linked, whatever the order of the
# static libraries, since the logic's calls into the platform resolve there.
add_library(sysfacts-fake-platform OBJECT tests/platform/fake_platform.cpp tests/platform/guarded_memory.cpp)
target_include_directories(sysfacts-fake-platform PUBLIC tests)
target_link_libraries(sysfacts-fake-platform PUBLIC sysfacts-logic)

if(SYSFACTS_FUZZ)
    include(tests/fuzz/fuzz.cmake)
    return()
endif()

set(SYSFACTS_GOOGLETEST_DIR /usr/src/googletest CACHE PATH "GoogleTest sources (Debian's googletest)")
if(NOT EXISTS ${SYSFACTS_GOOGLETEST_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest sources not found in ${SYSFACTS_GOOGLETEST_DIR}: install Debian's googletest")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${SYSFACTS_GOOGLETEST_DIR} googletest EXCLUDE_FROM_ALL SYSTEM)

include(CTest)
include(GoogleTest)
# Replaces the global operator new, which would reach every test of a
# binary: a program of its own.
add_executable(sysfacts-no-new-tests tests/exports/no_operator_new_test.cpp tests/test_main.cpp)
target_link_libraries(sysfacts-no-new-tests PRIVATE sysfacts-fake-platform GTest::gtest)
gtest_discover_tests(sysfacts-no-new-tests DISCOVERY_MODE PRE_TEST)

# Run whole, in any order (--gtest_shuffle), the tests' main resets the
# library's process-wide state before each test.
add_executable(sysfacts-tests
    tests/display/screen_test.cpp
    tests/exports/cached_text_test.cpp
    tests/exports/export_list_test.cpp
    tests/exports/failing_calls_test.cpp
    tests/exports/kept_answers_test.cpp
    tests/exports/out_of_memory_test.cpp
    tests/exports/result_test.cpp
    tests/exports/stalled_first_call_test.cpp
    tests/osinfo/osinfo_test.cpp
    tests/platform/fake_platform_test.cpp
    tests/platform/handle_types_test.cpp
    tests/platform/once_test.cpp
    tests/region/region_test.cpp
    tests/software/display_name_set_test.cpp
    tests/software/uninstall_scan_test.cpp
    tests/software/watched_report_test.cpp
    tests/test_main.cpp
)
target_link_libraries(sysfacts-tests PRIVATE sysfacts-fake-platform GTest::gtest)
# Each test runs in a process of its own, so every one meets the library's
# process-wide texts not yet computed, as a freshly loaded DLL does.
gtest_discover_tests(sysfacts-tests DISCOVERY_MODE PRE_TEST)

# The hand-written surfaces that document the exports (the C header, the
# TypeScript declarations, the C# methods) and the benchmarks' floor DLL
# declare exactly the listed exports.
find_program(SYSFACTS_PYTHON NAMES python3 REQUIRED)
add_test(NAME export-surfaces
    COMMAND ${SYSFACTS_PYTHON} ${PROJECT_SOURCE_DIR}/tests/exports/check-surfaces ${SYSFACTS_MANIFEST_DIR}/exports.txt
            ${PROJECT_SOURCE_DIR})
set_tests_properties(export-surfaces PROPERTIES FAIL_REGULAR_EXPRESSION "FAIL:")

# A mistake in either table is refused by name.
add_test(NAME manifest-errors
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DWORK=${PROJECT_BINARY_DIR}/manifest-errors
            -P ${PROJECT_SOURCE_DIR}/tests/exports/manifest-errors.cmake)
set_tests_properties(manifest-errors PROPERTIES FAIL_REGULAR_EXPRESSION "FAIL:")

# The probe's formatting and explanations: plain functions, no Windows.
add_executable(probe-tests
    tests/probe/explain_test.cpp
    tests/probe/format_test.cpp
    tests/probe/options_test.cpp
    tests/probe/system_message_test.cpp
    tools/probe/explain.cpp
    tools/probe/explain_os.cpp
    tools/probe/explain_region.cpp
    tools/probe/explain_screen.cpp
    tools/probe/explain_software.cpp
    tools/probe/format.cpp
    tools/probe/options.cpp
    tools/probe/system_message.cpp
    src/display/diagonal.cpp
    src/region/gmt_offset.cpp
)
target_include_directories(probe-tests PRIVATE tools/probe tests/probe src)
target_link_libraries(probe-tests PRIVATE sysfacts-export-list)
target_compile_options(probe-tests PRIVATE -Wall -Wextra -Wpedantic)
target_link_libraries(probe-tests PRIVATE GTest::gtest_main)
gtest_discover_tests(probe-tests)

include(tests/docs/docs.cmake)
