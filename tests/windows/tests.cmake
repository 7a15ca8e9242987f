# Windows tests: the real sysfacts.dll under Wine, in throw-away prefixes
# under the build tree. Each prefix is a ctest fixture: made fresh, with a
# persistent wineserver, before its first test and stopped after its last.

set(SYSFACTS_WINE_PREFIX_TOOL ${CMAKE_SOURCE_DIR}/tests/windows/wine-prefix)
set(SYSFACTS_PREFIXES ${CMAKE_BINARY_DIR}/wine)

# sysfacts_wine_prefix(NAME ARCH [APP.exe=VERSION ...] [--import FILE.reg:VIEW ...])
function(sysfacts_wine_prefix name arch)
    add_test(NAME wine-prefix-${name}-start
        COMMAND ${SYSFACTS_WINE_PREFIX_TOOL} start ${SYSFACTS_PREFIXES}/${name} ${arch} ${ARGN})
    add_test(NAME wine-prefix-${name}-stop
        COMMAND ${SYSFACTS_WINE_PREFIX_TOOL} stop ${SYSFACTS_PREFIXES}/${name})
    # A new prefix's first use of the screen and GDI sets up Wine's display
    # and font caches; done once here, not by many tests at the same time.
    add_test(NAME wine-prefix-${name}-warm COMMAND quiet-check --without-library)
    set_tests_properties(wine-prefix-${name}-start PROPERTIES FIXTURES_SETUP wine-${name})
    set_tests_properties(wine-prefix-${name}-warm PROPERTIES FIXTURES_SETUP wine-${name}
        DEPENDS wine-prefix-${name}-start ENVIRONMENT "WINEPREFIX=${SYSFACTS_PREFIXES}/${name}")
    set_tests_properties(wine-prefix-${name}-stop PROPERTIES FIXTURES_CLEANUP wine-${name})
endfunction()

# sysfacts_wine_test(NAME PREFIX PROGRAM [ARGS...] [ENV VAR=VALUE...])
function(sysfacts_wine_test name prefix program)
    cmake_parse_arguments(PARSE_ARGV 3 T "" "" "ENV")
    add_test(NAME ${name} COMMAND ${program} ${T_UNPARSED_ARGUMENTS})
    set_tests_properties(${name} PROPERTIES
        FIXTURES_REQUIRED wine-${prefix}
        ENVIRONMENT "WINEPREFIX=${SYSFACTS_PREFIXES}/${prefix};${T_ENV}"
        FAIL_REGULAR_EXPRESSION "FAIL:" SKIP_RETURN_CODE 77)
endfunction()

# sysfacts_skipped_test(NAME WHY): a test this machine cannot run, reported
# by ctest as skipped (never as passed), with the reason in its output.
function(sysfacts_skipped_test name why)
    add_test(NAME ${name} COMMAND sh -c "echo \"SKIP: $1\"; exit 77" sh "${why}")
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()

# The image itself: format, versions, exports (those of the .def) and imports.
add_test(NAME image-checks
    COMMAND ${CMAKE_SOURCE_DIR}/tests/image/check-image $<TARGET_FILE:sysfacts>
            ${CMAKE_SOURCE_DIR}/tests/image/allowed-imports.txt
            ${SYSFACTS_DEF_FILE})

# Operating-system identity, one program per Windows version Wine reports:
# Wine takes the version per program name from AppDefaults. Windows 7 is the
# prefix's own default: Wine 8 answers an AppDefaults "win7" with the server
# product type (and "win2008r2" with the workstation one).
foreach(version win7 win81 win10)
    sysfacts_program(osinfo-check-${version} tests/windows/osinfo_check.cpp)
endforeach()
sysfacts_program(unload-check tests/windows/unload_check.cpp)
target_link_libraries(unload-check PRIVATE psapi gdi32)

sysfacts_program(software-check tests/windows/software_check.cpp)
sysfacts_program(region-check tests/windows/region_check.cpp)
sysfacts_program(display-check tests/windows/display_check.cpp)
sysfacts_program(hostile-check tests/windows/hostile_check.cpp)
sysfacts_program(race-check tests/windows/race_check.cpp)
sysfacts_program(quiet-check tests/windows/quiet_check.cpp)
sysfacts_program(baddata-check tests/windows/baddata_check.cpp)
sysfacts_program(safe-load-check tests/windows/safe_load_check.cpp)
# Hostile hosts: memory pressure, the host's x87 precision, a caller in
# another DLL's detach.
sysfacts_program(pressure-check tests/windows/pressure_check.cpp)
sysfacts_program(precision-check tests/windows/precision_check.cpp)
sysfacts_program(late-call-check tests/windows/late_call_check.cpp)
add_library(late-caller SHARED tests/windows/late_caller.cpp)
set_target_properties(late-caller PROPERTIES PREFIX "")
target_compile_options(late-caller PRIVATE ${SYSFACTS_WARNINGS})
target_link_options(late-caller PRIVATE ${SYSFACTS_STATIC_LINK} ${SYSFACTS_VISTA_IMAGE})
add_dependencies(late-call-check late-caller)
# Hostile hosts, round two: threads held or ended inside first calls (the
# host hooks the library's imports), another DLL's DllMain beside a first
# call, the host's SSE state, and another process uninstalling meanwhile.
sysfacts_program(stall-check tests/windows/stall_check.cpp)
add_library(dllmain-caller SHARED tests/windows/dllmain_caller.cpp)
set_target_properties(dllmain-caller PROPERTIES PREFIX "")
target_compile_options(dllmain-caller PRIVATE ${SYSFACTS_WARNINGS})
target_link_options(dllmain-caller PRIVATE ${SYSFACTS_STATIC_LINK} ${SYSFACTS_VISTA_IMAGE})
add_dependencies(stall-check dllmain-caller late-caller)
sysfacts_program(mxcsr-check tests/windows/mxcsr_check.cpp)
sysfacts_program(survey-race-check tests/windows/survey_race_check.cpp)
sysfacts_program(claim-check tests/windows/claim_check.cpp)
sysfacts_program(country-retry-check tests/windows/country_retry_check.cpp)
# The probe as a user runs it.
# The diagonal as each image's compiler builds it, at sizes up to the largest.
sysfacts_program(diagonal-check tests/windows/diagonal_check.cpp src/display/diagonal.cpp)
target_include_directories(diagonal-check PRIVATE src)
sysfacts_program(probe-check tests/windows/probe_check.cpp)
target_include_directories(probe-check PRIVATE tests/probe tools/probe)
add_dependencies(probe-check sysfacts-probe)

# Uninstall entries of both views: the process's own and the other one,
# which a 64-bit prefix reaches with KEY_WOW64_64KEY and a 32-bit one never
# has, apart from a Wow6432Node key.
set(SYSFACTS_FIXTURES ${CMAKE_SOURCE_DIR}/tests/windows/fixtures)
set(SYSFACTS_OWN ${SYSFACTS_FIXTURES}/uninstall-own.reg)
set(SYSFACTS_OTHER ${SYSFACTS_FIXTURES}/uninstall-other.reg)

# The 64-bit image has a subset of its own.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    include(tests/windows/tests-win64.cmake)
    return()
endif()

sysfacts_wine_prefix(win64 win64
    osinfo-check-win81.exe=win81 osinfo-check-win10.exe=win10 safe-load-check.exe=win10
    sysfacts-probe-win10.exe=win10 --import ${SYSFACTS_OWN}:32 --import ${SYSFACTS_OTHER}:64)
sysfacts_wine_prefix(win32 win32 osinfo-check-win10.exe=win10 safe-load-check.exe=win10
    sysfacts-probe-win10.exe=win10 --import ${SYSFACTS_OWN} --import ${SYSFACTS_OTHER}:wow6432node)

sysfacts_wine_test(osinfo-win7-64 win64 osinfo-check-win7 "Microsoft Windows 7" 6.1)
sysfacts_wine_test(osinfo-win81-64 win64 osinfo-check-win81 "Microsoft Windows 8.1" 6.3 6.2)
sysfacts_wine_test(osinfo-win10-64 win64 osinfo-check-win10 "Microsoft Windows 10" 10.0 6.2)
sysfacts_wine_test(osinfo-win7-32 win32 osinfo-check-win7 "Microsoft Windows 7" 6.1)
sysfacts_wine_test(osinfo-win10-32 win32 osinfo-check-win10 "Microsoft Windows 10" 10.0 6.2)
sysfacts_wine_test(unload-64 win64 unload-check 1000)
sysfacts_wine_test(unload-32 win32 unload-check 300)
sysfacts_wine_test(probe-64 win64 sysfacts-probe)

foreach(prefix win64 win32)
    sysfacts_wine_test(software-${prefix} ${prefix} software-check Z:${SYSFACTS_FIXTURES}/uninstall.expected)
    # Writes to the registry itself, so nothing else compares it meanwhile.
    set_tests_properties(software-${prefix} PROPERTIES RESOURCE_LOCK registry-${prefix})
    add_test(NAME registry-unchanged-${prefix}
        COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/registry-unchanged $<TARGET_FILE:quiet-check>
                $<TARGET_FILE:sysfacts-probe>)
    set_tests_properties(registry-unchanged-${prefix} PROPERTIES
        FIXTURES_REQUIRED wine-${prefix} RESOURCE_LOCK registry-${prefix}
        ENVIRONMENT "WINEPREFIX=${SYSFACTS_PREFIXES}/${prefix}" FAIL_REGULAR_EXPRESSION "FAIL:")
endforeach()

# Time zones, one of them in daylight saving time in December (Adelaide:
# still its standard offset), and locales: the country stays English.
foreach(zone "Asia/Shanghai|GMT+08:00" "America/New_York|GMT-05:00" "Asia/Kolkata|GMT+05:30"
             "Asia/Kathmandu|GMT+05:45" "Europe/London|GMT-00:00" "Australia/Adelaide|GMT+09:30")
    string(REPLACE "|" ";" zone "${zone}")
    list(GET zone 0 tz)
    list(GET zone 1 offset)
    string(REPLACE "/" "-" name "${tz}")
    sysfacts_wine_test(region-${name} win64 region-check ${offset} ENV TZ=${tz})
endforeach()
# Wine rewrites the prefix's font substitutes (HKLM) for each new locale a
# process brings, so the locale runs have a prefix of their own.
sysfacts_wine_prefix(locales win64)
foreach(locale "en_US|United States" "de_DE|Germany" "ja_JP|Japan" "pt_BR|Brazil")
    string(REPLACE "|" ";" locale "${locale}")
    list(GET locale 0 code)
    list(GET locale 1 country)
    sysfacts_wine_test(region-${code} locales region-check GMT ${country}
        ENV LC_ALL=${code}.UTF-8 TZ=Pacific/Chatham)
    set_tests_properties(region-${code} PROPERTIES RESOURCE_LOCK wine-locales)
endforeach()
sysfacts_wine_test(region-32 win32 region-check GMT+05:30 "United States" ENV TZ=Asia/Kolkata)

# Headless Wine has a 1024*768 screen of 271 x 203 mm (13.3 inches); a
# prefix on an Xvfb screen of its own shows a second size, 1280*1024 of
# 339 x 271 mm (17.1 inches).
sysfacts_wine_test(display-64 win64 display-check 1024*768 13.3)
sysfacts_wine_test(display-32 win32 display-check 1024*768 13.3)
sysfacts_wine_test(diagonal-32 win32 diagonal-check)
find_program(SYSFACTS_XVFB Xvfb)
if(SYSFACTS_XVFB)
    sysfacts_wine_prefix(xvfb win64 --xvfb 1280x1024)
    sysfacts_wine_test(display-xvfb xvfb display-check 1280*1024 17.1)
else()
    sysfacts_skipped_test(display-xvfb "Xvfb is missing (scripts/install-deps installs it): no second screen size")
endif()

# Robustness: buffers that end at a page nobody may touch, first calls
# racing on fresh loads, a thousand unloads, entries no installer should
# write, and a prefix whose files must stay as they were.
foreach(prefix win64 win32)
    sysfacts_wine_test(hostile-${prefix} ${prefix} hostile-check)
    sysfacts_wine_test(race-${prefix} ${prefix} race-check 10 64)
    # Compares each load's survey with a reference read in the same load, so
    # software-check's added entry must not appear between the two.
    set_tests_properties(race-${prefix} PROPERTIES RESOURCE_LOCK registry-${prefix})
    sysfacts_wine_test(quiet-${prefix} ${prefix} quiet-check)
    sysfacts_wine_test(safe-load-${prefix} ${prefix} safe-load-check)
endforeach()

sysfacts_wine_prefix(baddata win64 --import ${SYSFACTS_FIXTURES}/uninstall-bad.reg:64)
sysfacts_wine_test(baddata baddata baddata-check Z:${SYSFACTS_FIXTURES}/uninstall-bad.expected)
sysfacts_wine_test(survey-race-wow64 baddata survey-race-check 3)
set_tests_properties(baddata survey-race-wow64 PROPERTIES RESOURCE_LOCK registry-baddata)

add_test(NAME nothing-written
    COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/nothing-written ${SYSFACTS_PREFIXES}/pristine
            $<TARGET_FILE:quiet-check>)
set_tests_properties(nothing-written PROPERTIES FAIL_REGULAR_EXPRESSION "FAIL:")

# Hostile hosts: memory running out before the first calls, and a load /
# pressure / call / unload cycle repeated; the host's x87 precision; calls
# from another DLL's detach after the library's own.
foreach(prefix win64 win32)
    sysfacts_wine_test(pressure-${prefix} ${prefix} pressure-check 300)
    sysfacts_wine_test(late-call-${prefix} ${prefix} late-call-check)
    # The loader runs late-caller.dll's detach after the program's own end.
    set_tests_properties(late-call-${prefix} PROPERTIES PASS_REGULAR_EXPRESSION "late calls checked: 7")
endforeach()
foreach(prefix win64 win32)
    foreach(mode terminate dllmain exit)
        sysfacts_wine_test(stall-${mode}-${prefix} ${prefix} stall-check ${mode})
    endforeach()
    # Compare the survey with a read of their own, so nothing writes the keys meanwhile.
    set_tests_properties(stall-terminate-${prefix} stall-dllmain-${prefix} PROPERTIES RESOURCE_LOCK registry-${prefix})
    sysfacts_wine_test(mxcsr-${prefix} ${prefix} mxcsr-check 13.3)
    sysfacts_wine_test(country-retry-${prefix} ${prefix} country-retry-check)
endforeach()
# Another process uninstalling during the first survey. It churns the
# uninstall keys for seconds, and any survey meanwhile is answered but not
# kept, so it runs in prefixes where nothing else reads them at the time:
# one of its own (32-bit Windows) and the bad-data one (WOW64, whose 10,000
# entries make each round slower: three rounds there).
sysfacts_wine_prefix(survey win32)
sysfacts_wine_test(survey-race-win32 survey survey-race-check 5)
# Racing first surveys and a first surveyor ended or suspended mid-walk,
# over entries of their own (3,000 here; 2,000 beside the bad-data prefix's
# 10,000): in the same prefixes, one at a time, since they add a watched
# entry and time the survey.
foreach(mode herd terminate suspend)
    sysfacts_wine_test(claim-${mode}-win32 survey claim-check ${mode} 3000)
    sysfacts_wine_test(claim-${mode}-wow64 baddata claim-check ${mode} 2000)
    set_tests_properties(claim-${mode}-win32 PROPERTIES RESOURCE_LOCK registry-survey)
    set_tests_properties(claim-${mode}-wow64 PROPERTIES RESOURCE_LOCK registry-baddata)
endforeach()
set_tests_properties(survey-race-win32 PROPERTIES RESOURCE_LOCK registry-survey)
if(SYSFACTS_XVFB)
    # Xvfb's 2510x1383 screen at its default resolution measures 664 x 366 mm.
    foreach(prefix win64 win32)
        sysfacts_wine_prefix(precision-${prefix} ${prefix} --xvfb 2510x1383)
        sysfacts_wine_test(precision-${prefix} precision-${prefix} precision-check 29.8)
    endforeach()
else()
    # Headless Wine's 13.3 inches round the same at every precision, so the
    # check needs Xvfb's screen.
    foreach(prefix win64 win32)
        sysfacts_skipped_test(precision-${prefix}
            "Xvfb is missing (scripts/install-deps installs it): the host's x87 precision is not checked")
    endforeach()
endif()

# The native tests' reset of the process-wide state is compiled into the
# native build only: no object of the DLL defines or calls it.
add_test(NAME image-no-test-reset
    COMMAND sh -c "symbols=$(llvm-nm \"$@\") && ! printf '%s\\n' \"$symbols\" | grep ForTesting"
            sh $<TARGET_OBJECTS:sysfacts-objects>
    COMMAND_EXPAND_LISTS)

# The image stays small: the runtime's streams, locales and exception
# machinery once made it 1 MB; 300,000 bytes is the most it may have.
add_test(NAME image-size
    COMMAND sh -c "size=$(stat -c %s \"$1\") && echo \"sysfacts.dll: $size bytes\" && [ \"$size\" -le 300000 ]"
            sh $<TARGET_FILE:sysfacts>)

# The probe as a user runs it: table, JSON, one export, mistakes, no DLL.
foreach(prefix win64 win32)
    sysfacts_wine_test(probe-check-${prefix} ${prefix} probe-check --win10-copy)
    # Compares two reads of the uninstall keys, so nothing writes them meanwhile.
    set_tests_properties(probe-check-${prefix} PROPERTIES RESOURCE_LOCK registry-${prefix})
endforeach()
# A zone with daylight saving time (Adelaide; the check holds in either
# season), and a German locale.
sysfacts_wine_test(probe-check-daylight win64 probe-check ENV TZ=Australia/Adelaide)
set_tests_properties(probe-check-daylight PROPERTIES RESOURCE_LOCK registry-win64)
sysfacts_wine_test(probe-check-de_DE locales probe-check ENV LC_ALL=de_DE.UTF-8 TZ=Europe/Berlin)
set_tests_properties(probe-check-de_DE PROPERTIES RESOURCE_LOCK wine-locales)

# Import libraries, version resource, installed package, release archives.
include(tests/package/package.cmake)
