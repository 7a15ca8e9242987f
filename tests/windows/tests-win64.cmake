# The 64-bit sysfacts.dll: a lean subset of the Windows tests, in a 64-bit
# prefix where the process is not under WOW64. Its own uninstall view is the
# 64-bit one, and the second pass reads Software\Wow6432Node, which is where
# the 32-bit view (/reg:32) keeps its keys, so the same report comes out.

set_tests_properties(image-checks PROPERTIES ENVIRONMENT SYSFACTS_MACHINE=amd64)

sysfacts_wine_prefix(win64 win64
    osinfo-check-win81.exe=win81 osinfo-check-win10.exe=win10 sysfacts-probe-win10.exe=win10
    --import ${SYSFACTS_OWN}:64 --import ${SYSFACTS_OTHER}:32)

sysfacts_wine_test(osinfo-win7-64 win64 osinfo-check-win7 "Microsoft Windows 7" 6.1)
sysfacts_wine_test(osinfo-win10-64 win64 osinfo-check-win10 "Microsoft Windows 10" 10.0 6.2)
sysfacts_wine_test(software-win64 win64 software-check
    Z:${SYSFACTS_FIXTURES}/uninstall.expected Z:${SYSFACTS_OWN} Z:${SYSFACTS_OTHER})
set_tests_properties(software-win64 PROPERTIES RESOURCE_LOCK registry-win64)
sysfacts_wine_test(region-64 win64 region-check GMT+05:30 "United States" ENV TZ=Asia/Kolkata)
sysfacts_wine_test(display-64 win64 display-check 1024*768 13.3)
sysfacts_wine_test(diagonal-64 win64 diagonal-check)
sysfacts_wine_test(hostile-64 win64 hostile-check)
sysfacts_wine_test(race-64 win64 race-check 4 64)
set_tests_properties(race-64 PROPERTIES RESOURCE_LOCK registry-win64)
sysfacts_wine_test(unload-64 win64 unload-check 300)
sysfacts_wine_test(probe-64 win64 sysfacts-probe)
sysfacts_wine_test(probe-check-64 win64 probe-check --win10-copy)
set_tests_properties(probe-check-64 PROPERTIES RESOURCE_LOCK registry-win64)
sysfacts_wine_test(late-call-64 win64 late-call-check)
set_tests_properties(late-call-64 PROPERTIES PASS_REGULAR_EXPRESSION "late calls checked: 7")
foreach(mode terminate dllmain exit)
    sysfacts_wine_test(stall-${mode}-64 win64 stall-check ${mode})
endforeach()
set_tests_properties(stall-terminate-64 stall-dllmain-64 PROPERTIES RESOURCE_LOCK registry-win64)
sysfacts_wine_test(mxcsr-64 win64 mxcsr-check 13.3)
sysfacts_wine_test(country-retry-64 win64 country-retry-check)
# In a prefix of its own: any survey while it churns the uninstall keys is
# answered but not kept.
sysfacts_wine_prefix(survey win64)
sysfacts_wine_test(survey-race-64 survey survey-race-check 5)
foreach(mode herd terminate suspend)
    sysfacts_wine_test(claim-${mode}-64 survey claim-check ${mode} 3000)
    set_tests_properties(claim-${mode}-64 PROPERTIES RESOURCE_LOCK registry-survey)
endforeach()
set_tests_properties(survey-race-64 PROPERTIES RESOURCE_LOCK registry-survey)

include(tests/package/package.cmake)
