# Windows tests: the real sysfacts.dll under Wine (wine.cmake), for the
# 32-bit and the 64-bit image alike; the table below says which tests run
# for which image, and in which prefixes.

set(SYSFACTS_WINE_PATH "")
set(SYSFACTS_WINE_WARM quiet-check --without-library)
include(${PROJECT_SOURCE_DIR}/tests/windows/wine.cmake)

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
target_link_libraries(late-caller PRIVATE sysfacts-image-settings)
add_dependencies(late-call-check late-caller)
# Hostile hosts, round two: threads held or ended inside first calls (the
# host hooks the library's imports), another DLL's DllMain beside a first
# call, the host's SSE state, and another process uninstalling meanwhile.
sysfacts_program(stall-check tests/windows/stall_check.cpp)
add_library(dllmain-caller SHARED tests/windows/dllmain_caller.cpp)
set_target_properties(dllmain-caller PROPERTIES PREFIX "")
target_link_libraries(dllmain-caller PRIVATE sysfacts-image-settings)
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


# The prefixes. Uninstall entries of both views: the process's own and the
# other one. The 32-bit image runs in a 64-bit prefix (under WOW64, where
# the other view is reached with KEY_WOW64_64KEY) and in a 32-bit one (which
# has no other view, apart from a Wow6432Node key); the 64-bit image runs
# in a 64-bit prefix, not under WOW64, whose other view is
# Software\Wow6432Node, where /reg:32 keeps its keys. The same report comes
# out of each. HOME is the prefix of the image's own bitness.
set(SYSFACTS_OWN ${SYSFACTS_FIXTURES}/uninstall-own.reg)
set(SYSFACTS_OTHER ${SYSFACTS_FIXTURES}/uninstall-other.reg)
set(SYSFACTS_WIN10_APPS osinfo-check-win81.exe=win81 osinfo-check-win10.exe=win10 safe-load-check.exe=win10
    sysfacts-probe-win10.exe=win10)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(SYSFACTS_IMAGE_PREFIXES win64)
    set(SYSFACTS_HOME_PREFIX win64)
    sysfacts_wine_prefix(win64 win64 ${SYSFACTS_WIN10_APPS}
        --import ${SYSFACTS_OWN}:64 --import ${SYSFACTS_OTHER}:32)
else()
    set(SYSFACTS_IMAGE_PREFIXES win64 win32)
    set(SYSFACTS_HOME_PREFIX win32)
    sysfacts_wine_prefix(win64 win64 ${SYSFACTS_WIN10_APPS}
        --import ${SYSFACTS_OWN}:32 --import ${SYSFACTS_OTHER}:64)
    sysfacts_wine_prefix(win32 win32 ${SYSFACTS_WIN10_APPS}
        --import ${SYSFACTS_OWN} --import ${SYSFACTS_OTHER}:wow6432node)
endif()
# Any survey while another process churns the uninstall keys is answered
# but not kept, so that test has a prefix of its own.
sysfacts_wine_prefix(survey ${SYSFACTS_HOME_PREFIX})

# sysfacts_image_test(NAME PROGRAM [ARGS...] [ONLY IMAGE] [IN PREFIX...]
#                     [LOCK RESOURCE] [PASS REGEX] [ENV VAR=VALUE...])
# NAME-PREFIX for each prefix of IN (default: every prefix of this image),
# when this image is ONLY's (default: every image). LOCK takes the resource
# RESOURCE-PREFIX: "registry" for a test that writes the uninstall keys or
# compares two reads of them.
function(sysfacts_image_test name program)
    cmake_parse_arguments(PARSE_ARGV 2 T "" "ONLY;LOCK;PASS" "IN;ENV")
    if(T_ONLY AND NOT T_ONLY STREQUAL SYSFACTS_ARCH)
        return()
    endif()
    if(NOT T_IN)
        set(T_IN ${SYSFACTS_IMAGE_PREFIXES})
    endif()
    foreach(prefix ${T_IN})
        sysfacts_wine_test(${name}-${prefix} ${prefix} ${program} ${T_UNPARSED_ARGUMENTS} ENV ${T_ENV})
        if(T_LOCK)
            set_tests_properties(${name}-${prefix} PROPERTIES RESOURCE_LOCK ${T_LOCK}-${prefix})
        endif()
        if(T_PASS)
            set_tests_properties(${name}-${prefix} PROPERTIES PASS_REGULAR_EXPRESSION "${T_PASS}")
        endif()
    endforeach()
endfunction()

#                  name            program              arguments and where
# Operating-system identity, per version Wine reports.
sysfacts_image_test(osinfo-win7    osinfo-check-win7    "Microsoft Windows 7" 6.1)
sysfacts_image_test(osinfo-win81   osinfo-check-win81   "Microsoft Windows 8.1" 6.3 6.2 IN win64)
sysfacts_image_test(osinfo-win10   osinfo-check-win10   "Microsoft Windows 10" 10.0 6.2)
# The survey against the fixtures; loads and unloads.
sysfacts_image_test(software       software-check       Z:${SYSFACTS_FIXTURES}/uninstall.expected LOCK registry)
sysfacts_image_test(unload         unload-check         1000 ONLY win32 IN win64)
sysfacts_image_test(unload         unload-check         300  IN ${SYSFACTS_HOME_PREFIX})
# Region: the 32-bit image through every zone below, both images in India.
sysfacts_image_test(region-Kolkata region-check         GMT+05:30 "United States" ENV TZ=Asia/Kolkata
                    IN ${SYSFACTS_HOME_PREFIX})
# Headless Wine has a 1024*768 screen of 271 x 203 mm (13.3 inches).
sysfacts_image_test(display        display-check        1024*768 13.3)
# The diagonal as each image's compiler builds it, at sizes up to the largest.
sysfacts_image_test(diagonal       diagonal-check       IN ${SYSFACTS_HOME_PREFIX})
# Robustness: buffers that end at a page nobody may touch; first calls
# racing on fresh loads (compared with a reference read in the same load,
# so software-check's added entry must not appear between the two).
sysfacts_image_test(hostile        hostile-check)
sysfacts_image_test(race           race-check           10 64 ONLY win32 LOCK registry)
sysfacts_image_test(race           race-check           4 64  ONLY win64 LOCK registry)
# Calls from another DLL's detach: the loader runs late-caller.dll's after
# the program's own end.
sysfacts_image_test(late-call      late-call-check      PASS "late calls checked: 7")
# Threads held or ended inside first calls (the host hooks the library's
# imports), another DLL's DllMain beside a first call, the host's SSE
# state, a country that fails before it answers.
sysfacts_image_test(stall-terminate stall-check         terminate LOCK registry)
sysfacts_image_test(stall-dllmain  stall-check          dllmain LOCK registry)
sysfacts_image_test(stall-exit     stall-check          exit)
sysfacts_image_test(claim-records  claim-check          records)
sysfacts_image_test(mxcsr          mxcsr-check          13.3)
sysfacts_image_test(country-retry  country-retry-check)
# Another process uninstalling during the first survey: it churns the keys
# for seconds.
sysfacts_wine_test(survey-race survey survey-race-check 5)
# Racing first surveys and a first surveyor ended or suspended mid-walk,
# over entries of their own (3,000 here; 2,000 beside the bad-data prefix's
# 10,000 below): in the same prefix, one at a time, since they add a
# watched entry and time the survey.
foreach(mode herd terminate suspend)
    sysfacts_wine_test(claim-${mode} survey claim-check ${mode} 3000)
    set_tests_properties(claim-${mode} PROPERTIES RESOURCE_LOCK registry-survey)
endforeach()
set_tests_properties(survey-race PROPERTIES RESOURCE_LOCK registry-survey)
# The probe as a user runs it, and its checks: table, JSON, one export,
# mistakes, no DLL.
sysfacts_image_test(probe          sysfacts-probe       IN win64)
sysfacts_image_test(probe-check    probe-check          --win10-copy LOCK registry)

# The 32-bit image, more thoroughly.
if(SYSFACTS_ARCH STREQUAL win32)
    # Time zones, one of them in daylight saving time in December (Adelaide:
    # still its standard offset).
    foreach(zone "Asia/Shanghai|GMT+08:00" "America/New_York|GMT-05:00" "Asia/Kolkata|GMT+05:30"
                 "Asia/Kathmandu|GMT+05:45" "Europe/London|GMT-00:00" "Australia/Adelaide|GMT+09:30")
        string(REPLACE "|" ";" zone "${zone}")
        list(GET zone 0 tz)
        list(GET zone 1 offset)
        string(REPLACE "/" "-" name "${tz}")
        sysfacts_wine_test(region-${name} win64 region-check ${offset} ENV TZ=${tz})
    endforeach()
    # Locales: the country stays English. Wine rewrites the prefix's font
    # substitutes (HKLM) for each new locale a process brings, so the locale
    # runs have a prefix of their own.
    sysfacts_wine_prefix(locales win64)
    foreach(locale "en_US|United States" "de_DE|Germany" "ja_JP|Japan" "pt_BR|Brazil")
        string(REPLACE "|" ";" locale "${locale}")
        list(GET locale 0 code)
        list(GET locale 1 country)
        sysfacts_wine_test(region-${code} locales region-check GMT ${country}
            ENV LC_ALL=${code}.UTF-8 TZ=Pacific/Chatham)
        set_tests_properties(region-${code} PROPERTIES RESOURCE_LOCK wine-locales)
    endforeach()
    # The probe in a zone with daylight saving time (Adelaide; the check
    # holds in either season), and in a German locale.
    sysfacts_wine_test(probe-check-daylight win64 probe-check ENV TZ=Australia/Adelaide)
    set_tests_properties(probe-check-daylight PROPERTIES RESOURCE_LOCK registry-win64)
    sysfacts_wine_test(probe-check-de_DE locales probe-check ENV LC_ALL=de_DE.UTF-8 TZ=Europe/Berlin)
    set_tests_properties(probe-check-de_DE PROPERTIES RESOURCE_LOCK wine-locales)

    # Nothing written to the registry or the prefix's files; the library
    # loaded only from where the host asks.
    foreach(prefix win64 win32)
        add_test(NAME registry-unchanged-${prefix}
            COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/registry-unchanged $<TARGET_FILE:quiet-check>
                    $<TARGET_FILE:sysfacts-probe>)
        set_tests_properties(registry-unchanged-${prefix} PROPERTIES
            FIXTURES_REQUIRED wine-${prefix} RESOURCE_LOCK registry-${prefix}
            ENVIRONMENT "WINEPREFIX=${SYSFACTS_PREFIXES}/${prefix}" FAIL_REGULAR_EXPRESSION "FAIL:")
    endforeach()
    sysfacts_image_test(quiet      quiet-check)
    sysfacts_image_test(safe-load  safe-load-check)
    add_test(NAME nothing-written
        COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/nothing-written ${SYSFACTS_PREFIXES}/pristine
                $<TARGET_FILE:quiet-check>)
    set_tests_properties(nothing-written PROPERTIES FAIL_REGULAR_EXPRESSION "FAIL:")

    # Entries no installer should write, and a survey racing on them under
    # WOW64 (whose 10,000 entries make each round slower: three rounds, about
    # 15 s alone and seen near 100 s on a loaded machine, so more time than
    # the default).
    sysfacts_wine_prefix(baddata win64 --import ${SYSFACTS_FIXTURES}/uninstall-bad.reg:64)
    sysfacts_wine_test(baddata baddata baddata-check Z:${SYSFACTS_FIXTURES}/uninstall-bad.expected)
    sysfacts_wine_test(survey-race-wow64 baddata survey-race-check 3 TIMEOUT 300)
    set_tests_properties(baddata survey-race-wow64 PROPERTIES RESOURCE_LOCK registry-baddata)
    foreach(mode herd terminate suspend)
        sysfacts_wine_test(claim-${mode}-wow64 baddata claim-check ${mode} 2000)
        set_tests_properties(claim-${mode}-wow64 PROPERTIES RESOURCE_LOCK registry-baddata)
    endforeach()

    # Memory running out before the first calls, and a load / pressure /
    # call / unload cycle repeated.
    sysfacts_image_test(pressure   pressure-check       300)

    # A second screen size on an Xvfb screen of its own, 1280*1024 of 339 x
    # 271 mm (17.1 inches); and the host's x87 precision on Xvfb's 2510x1383
    # screen at its default resolution (664 x 366 mm), where the rounding
    # differs between precisions (headless Wine's 13.3 inches round the same
    # at every one).
    find_program(SYSFACTS_XVFB Xvfb)
    if(SYSFACTS_XVFB)
        sysfacts_wine_prefix(xvfb win64 --xvfb 1280x1024)
        sysfacts_wine_test(display-xvfb xvfb display-check 1280*1024 17.1)
        foreach(prefix win64 win32)
            sysfacts_wine_prefix(precision-${prefix} ${prefix} --xvfb 2510x1383)
            sysfacts_wine_test(precision-${prefix} precision-${prefix} precision-check 29.8)
        endforeach()
    else()
        set(why "Xvfb is missing (scripts/install-deps installs it)")
        sysfacts_skipped_test(display-xvfb "${why}: no second screen size")
        foreach(prefix win64 win32)
            sysfacts_skipped_test(precision-${prefix} "${why}: the host's x87 precision is not checked")
        endforeach()
    endif()
endif()

# The native tests' reset of the process-wide state is compiled into the
# native build only: no object of the DLL defines or calls it.
add_test(NAME image-no-test-reset
    COMMAND sh -c "symbols=$(llvm-nm \"$@\") && ! printf '%s\\n' \"$symbols\" | grep ForTesting"
            sh $<TARGET_OBJECTS:sysfacts-logic>
    COMMAND_EXPAND_LISTS)

# The image stays small: the runtime's streams, locales and exception
# machinery once made it 1 MB; 300,000 bytes is the most it may have.
add_test(NAME image-size
    COMMAND sh -c "size=$(stat -c %s \"$1\") && echo \"sysfacts.dll: $size bytes\" && [ \"$size\" -le 300000 ]"
            sh $<TARGET_FILE:sysfacts>)

# Import libraries, version resource, installed package, release archives.
include(${PROJECT_SOURCE_DIR}/tests/package/package.cmake)
