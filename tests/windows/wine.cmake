# The Wine prefixes and tests of every image, in throw-away prefixes under
# the build tree. Each prefix is a ctest fixture: made fresh, with a
# persistent wineserver, before its first test and stopped after its last.
#
# Set before including:
#   SYSFACTS_WINE_PATH   a folder whose wine, wineserver and wineboot run
#                        instead of the machine's (the arm64 Wine), or empty
#   SYSFACTS_WINE_WARM   a program and arguments that warm a new prefix up,
#                        or empty
# The test programs themselves run through the toolchain's
# CMAKE_CROSSCOMPILING_EMULATOR.

set(SYSFACTS_WINE_PREFIX_TOOL ${PROJECT_SOURCE_DIR}/tests/windows/wine-prefix)
set(SYSFACTS_PREFIXES ${PROJECT_BINARY_DIR}/wine)
set(SYSFACTS_FIXTURES ${PROJECT_SOURCE_DIR}/tests/windows/fixtures)

# The environment of a test in PREFIX (a name, or "" for none).
function(_sysfacts_wine_environment variable prefix)
    set(environment)
    if(prefix)
        list(APPEND environment "WINEPREFIX=${SYSFACTS_PREFIXES}/${prefix}")
    endif()
    if(SYSFACTS_WINE_PATH)
        list(APPEND environment "PATH=${SYSFACTS_WINE_PATH}:$ENV{PATH}")
    endif()
    set(${variable} "${environment}" PARENT_SCOPE)
endfunction()

# sysfacts_wine_prefix(NAME ARCH [APP.exe=VERSION ...] [--import FILE.reg:VIEW ...] [--xvfb WxH])
function(sysfacts_wine_prefix name arch)
    _sysfacts_wine_environment(tool_environment "")
    add_test(NAME wine-prefix-${name}-start
        COMMAND ${SYSFACTS_WINE_PREFIX_TOOL} start ${SYSFACTS_PREFIXES}/${name} ${arch} ${ARGN})
    add_test(NAME wine-prefix-${name}-stop
        COMMAND ${SYSFACTS_WINE_PREFIX_TOOL} stop ${SYSFACTS_PREFIXES}/${name})
    # A first start boots the kind's template: a minute under qemu and load.
    set_tests_properties(wine-prefix-${name}-start PROPERTIES FIXTURES_SETUP wine-${name} TIMEOUT 300)
    set_tests_properties(wine-prefix-${name}-stop PROPERTIES FIXTURES_CLEANUP wine-${name} TIMEOUT 60)
    if(tool_environment)
        set_tests_properties(wine-prefix-${name}-start wine-prefix-${name}-stop PROPERTIES
            ENVIRONMENT "${tool_environment}")
    endif()
    if(SYSFACTS_WINE_WARM)
        # A new prefix's first use of the screen and GDI sets up Wine's
        # display and font caches; done once here, not by many tests at the
        # same time.
        _sysfacts_wine_environment(environment ${name})
        add_test(NAME wine-prefix-${name}-warm COMMAND ${SYSFACTS_WINE_WARM})
        set_tests_properties(wine-prefix-${name}-warm PROPERTIES FIXTURES_SETUP wine-${name}
            DEPENDS wine-prefix-${name}-start ENVIRONMENT "${environment}")
    endif()
endfunction()

# sysfacts_wine_test(NAME PREFIX PROGRAM [ARGS...] [ENV VAR=VALUE...] [TIMEOUT SECONDS])
# A test program takes seconds; past TIMEOUT (120 by default) ctest stops
# it, and 20 seconds before that its harness's watchdog prints what it was
# doing (SYSFACTS_CHECK_SECONDS) and ends it.
function(sysfacts_wine_test name prefix program)
    cmake_parse_arguments(PARSE_ARGV 3 T "" "TIMEOUT" "ENV")
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    math(EXPR watchdog "${T_TIMEOUT} - 20")
    _sysfacts_wine_environment(environment ${prefix})
    add_test(NAME ${name} COMMAND ${program} ${T_UNPARSED_ARGUMENTS})
    set_tests_properties(${name} PROPERTIES
        FIXTURES_REQUIRED wine-${prefix}
        ENVIRONMENT "${environment};SYSFACTS_CHECK_SECONDS=${watchdog};${T_ENV}"
        FAIL_REGULAR_EXPRESSION "FAIL:" SKIP_RETURN_CODE 77 TIMEOUT ${T_TIMEOUT})
endfunction()

# sysfacts_skipped_test(NAME WHY): a test this machine cannot run, reported
# by ctest as skipped (never as passed), with the reason in its output.
function(sysfacts_skipped_test name why)
    add_test(NAME ${name} COMMAND sh -c "echo \"SKIP: $1\"; exit 77" sh "${why}")
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()

# The image itself, from its row of cmake/architectures.json and the list of
# exports: format, machine, versions, exports and imports.
add_test(NAME image-checks
    COMMAND ${PROJECT_SOURCE_DIR}/tests/image/check-image $<TARGET_FILE:sysfacts> ${SYSFACTS_MANIFEST_DIR}
            ${PROJECT_SOURCE_DIR}/tests/image/allowed-imports.txt)
set_tests_properties(image-checks PROPERTIES FAIL_REGULAR_EXPRESSION "FAIL:")
