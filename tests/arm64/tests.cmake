# ARM64 tests: the real ARM64 sysfacts.dll under Debian's arm64 Wine, run by
# qemu-aarch64 (tests/arm64/fetch-wine unpacks it; scripts/test arm64 does
# that first), in throw-away prefixes under the build tree as for the other
# images. The test programs are C over kernel32 and user32 (harness.h).

set(SYSFACTS_WINE_PREFIX_TOOL ${CMAKE_SOURCE_DIR}/tests/windows/wine-prefix)
set(SYSFACTS_PREFIXES ${CMAKE_BINARY_DIR}/wine)
set(SYSFACTS_FIXTURES ${CMAKE_SOURCE_DIR}/tests/windows/fixtures)
# wine-prefix and the checks find the arm64 Wine's wine and wineserver first.
set(SYSFACTS_ARM64_PATH "PATH=${CMAKE_SOURCE_DIR}/tests/arm64/bin:$ENV{PATH}")

sysfacts_arm64_implibs(SYSFACTS_ARM64_TEST_IMPLIBS test-implibs
    ${CMAKE_SOURCE_DIR}/tests/arm64/kernel32.def ${CMAKE_SOURCE_DIR}/tests/arm64/user32.def
    ${CMAKE_SOURCE_DIR}/tests/arm64/gdi32.def)

# A console program of the ARM64 tests, linked with no runtime but the
# library's own pieces.
function(sysfacts_arm64_program name)
    add_executable(${name} ${ARGN} $<TARGET_OBJECTS:sysfacts-arm64-runtime>)
    target_include_directories(${name} PRIVATE tests/arm64 tests include src)
    target_link_libraries(${name} PRIVATE sysfacts-export-list)
    target_compile_definitions(${name} PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0602
        UNICODE _UNICODE)
    target_compile_options(${name} PRIVATE ${SYSFACTS_WARNINGS} -Wno-pedantic
        "$<$<COMPILE_LANGUAGE:C>:-std=c11>" "$<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions;-fno-rtti>")
    target_link_libraries(${name} PRIVATE ${SYSFACTS_ARM64_TEST_IMPLIBS})
    target_link_options(${name} PRIVATE ${SYSFACTS_VISTA_IMAGE} -Wl,--subsystem,console)
    add_dependencies(${name} sysfacts test-implibs)
endfunction()

sysfacts_arm64_program(answers-check tests/arm64/answers_check.c)
sysfacts_arm64_program(runtime-check tests/arm64/runtime_check.c)
# Its expected results are made by plain loops, which the compiler would
# otherwise turn into calls to the very functions under test.
set_source_files_properties(tests/arm64/runtime_check.c PROPERTIES COMPILE_OPTIONS -fno-builtin)
sysfacts_arm64_program(threads-check tests/arm64/threads_check.c)
sysfacts_arm64_program(unload-check tests/arm64/unload_check.c)
# Calls from another DLL's detach, after the library's own.
sysfacts_arm64_program(late-call-check tests/arm64/late_call_check.c)
add_library(late-caller SHARED tests/arm64/late_caller.c $<TARGET_OBJECTS:sysfacts-arm64-runtime>)
set_target_properties(late-caller PROPERTIES PREFIX "")
target_include_directories(late-caller PRIVATE tests/arm64 tests include src)
target_link_libraries(late-caller PRIVATE sysfacts-export-list)
target_compile_definitions(late-caller PRIVATE WIN32_LEAN_AND_MEAN UNICODE _UNICODE)
target_compile_options(late-caller PRIVATE ${SYSFACTS_WARNINGS} -Wno-pedantic -std=c11)
target_link_libraries(late-caller PRIVATE ${SYSFACTS_ARM64_TEST_IMPLIBS})
add_dependencies(late-caller test-implibs)
add_dependencies(late-call-check late-caller)
# The diagonal as this image compiles it, and the exported inches.
sysfacts_arm64_program(float-check tests/arm64/float_check.cpp src/display/diagonal.cpp)

# The image itself: ARM64, PE32+, Windows 6.2, no time stamp, the seven
# exports at ordinals 1-7, imports from system DLLs only.
add_test(NAME image-checks
    COMMAND ${CMAKE_SOURCE_DIR}/tests/image/check-image $<TARGET_FILE:sysfacts>
            ${CMAKE_SOURCE_DIR}/tests/image/allowed-imports.txt
            ${SYSFACTS_DEF_FILE})
set_tests_properties(image-checks PROPERTIES ENVIRONMENT SYSFACTS_MACHINE=arm64)
file(GLOB SYSFACTS_ARM64_DEFS ${CMAKE_SOURCE_DIR}/src/platform/arm64/*.def)
add_test(NAME image-import-defs
    COMMAND ${CMAKE_SOURCE_DIR}/tests/arm64/check-import-defs $<TARGET_FILE:sysfacts> ${SYSFACTS_ARM64_DEFS})
set_tests_properties(image-import-defs PROPERTIES FAIL_REGULAR_EXPRESSION "FAIL:")

add_test(NAME wine-prefix-arm64-start
    COMMAND ${SYSFACTS_WINE_PREFIX_TOOL} start ${SYSFACTS_PREFIXES}/arm64 win64 answers-check.exe=win10
            --import ${SYSFACTS_FIXTURES}/uninstall-own.reg:64
            --import ${SYSFACTS_FIXTURES}/uninstall-other.reg:32)
add_test(NAME wine-prefix-arm64-stop COMMAND ${SYSFACTS_WINE_PREFIX_TOOL} stop ${SYSFACTS_PREFIXES}/arm64)
set_tests_properties(wine-prefix-arm64-start PROPERTIES FIXTURES_SETUP wine-arm64
    ENVIRONMENT "${SYSFACTS_ARM64_PATH}")
set_tests_properties(wine-prefix-arm64-stop PROPERTIES FIXTURES_CLEANUP wine-arm64
    ENVIRONMENT "${SYSFACTS_ARM64_PATH}")

# sysfacts_arm64_test(NAME PROGRAM [ARGS...] [ENV VAR=VALUE...])
function(sysfacts_arm64_test name program)
    cmake_parse_arguments(PARSE_ARGV 2 T "" "" "ENV")
    add_test(NAME ${name} COMMAND ${program} ${T_UNPARSED_ARGUMENTS})
    set_tests_properties(${name} PROPERTIES
        FIXTURES_REQUIRED wine-arm64
        ENVIRONMENT "WINEPREFIX=${SYSFACTS_PREFIXES}/arm64;${T_ENV}"
        FAIL_REGULAR_EXPRESSION "FAIL:" SKIP_RETURN_CODE 77)
endfunction()

sysfacts_arm64_test(answers answers-check
    "getInstallSoft=@Z:${SYSFACTS_FIXTURES}/uninstall.expected"
    "getScreenInch=13.3" "getScreenPixel=1024*768" "osCountry=United States"
    "osDetail=Microsoft Windows 10 (10.0.18362)" "osLanguage=1033"
    "osTimezone=GMT+05:30(India Standard Time)"
    ENV TZ=Asia/Kolkata)

# Many threads' first calls at once on fresh loads; unload and reload; the
# host's floating-point control register; calls after the library's detach.
sysfacts_arm64_test(threads threads-check 10 8)
sysfacts_arm64_test(unload unload-check 300)
sysfacts_arm64_test(float float-check)
sysfacts_arm64_test(runtime runtime-check)
sysfacts_arm64_test(late-call late-call-check)
# The loader runs late-caller.dll's detach after the program's own end.
set_tests_properties(late-call PROPERTIES PASS_REGULAR_EXPRESSION "late calls checked: 7")

# The version file's processor check and the release archive.
include(tests/package/archive-tests.cmake)

# The Node.js addon (built when the Node-API headers are given), loaded and
# unloaded twice: in a program without Node-API, and in one that exports
# fakes of the Node-API functions it calls, where its answers are
# sysfacts.dll's.
if(TARGET sysfacts-node)
    sysfacts_arm64_program(node-addon-check tests/arm64/node_addon_check.c)
    sysfacts_arm64_program(node-host-check tests/arm64/node_host_check.c)
    add_dependencies(node-addon-check sysfacts-node)
    add_dependencies(node-host-check sysfacts-node)
    sysfacts_arm64_test(node-addon node-addon-check "Z:$<TARGET_FILE:sysfacts-node>")
    sysfacts_arm64_test(node-host node-host-check "Z:$<TARGET_FILE:sysfacts-node>" ENV TZ=Asia/Kolkata)
    add_test(NAME node-addon-import-defs
        COMMAND ${CMAKE_SOURCE_DIR}/tests/arm64/check-import-defs $<TARGET_FILE:sysfacts-node>
                ${SYSFACTS_ARM64_DEFS} ${CMAKE_SOURCE_DIR}/bindings/node/addon/arm64/kernel32.def)
    set_tests_properties(node-addon-import-defs PROPERTIES FAIL_REGULAR_EXPRESSION "FAIL:")
endif()
