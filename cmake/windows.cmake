# sysfacts.dll, the probe and the Windows test programs run under Wine.

set(SYSFACTS_WARNINGS -Wall -Wextra -Wpedantic)
# Static runtime: the DLL and the programs import only Windows system DLLs.
set(SYSFACTS_STATIC_LINK -static -static-libgcc -static-libstdc++)
# The image declares Windows Vista (6.0) as its minimum system.
set(SYSFACTS_VISTA_IMAGE
    -Wl,--major-os-version,6 -Wl,--minor-os-version,0
    -Wl,--major-subsystem-version,6 -Wl,--minor-subsystem-version,0)

add_library(sysfacts SHARED ${SYSFACTS_SOURCES} src/platform/windows.cpp src/exports/sysfacts.def)
set_target_properties(sysfacts PROPERTIES PREFIX "" OUTPUT_NAME sysfacts)
target_include_directories(sysfacts PRIVATE src include)
target_compile_definitions(sysfacts PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0600)
target_compile_options(sysfacts PRIVATE ${SYSFACTS_WARNINGS} -ffunction-sections -fdata-sections)
target_link_options(sysfacts PRIVATE ${SYSFACTS_STATIC_LINK} ${SYSFACTS_VISTA_IMAGE}
    -s -Wl,--gc-sections)
# Nothing in the library throws, and a throw on this runtime first allocates
# per-thread storage (emutls) whose failure calls abort(); without
# exceptions and RTTI the runtime's exception machinery, the verbose
# terminate handler and its demangler stay out of the image. Speed over
# size for the library alone (it is small either way): at -Os the copy of a
# kept text becomes "rep movsb", slow for short texts.
target_compile_options(sysfacts PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions;-fno-rtti>"
    "$<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CONFIG:MinSizeRel>>:-O2>")

# A Windows console program that loads sysfacts.dll at run time.
function(sysfacts_program name)
    add_executable(${name} ${ARGN})
    target_include_directories(${name} PRIVATE include tests/windows)
    target_compile_definitions(${name} PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0600
        UNICODE _UNICODE)
    target_compile_options(${name} PRIVATE ${SYSFACTS_WARNINGS})
    target_link_options(${name} PRIVATE ${SYSFACTS_STATIC_LINK} ${SYSFACTS_VISTA_IMAGE} -municode)
    add_dependencies(${name} sysfacts)
endfunction()

sysfacts_program(sysfacts-probe tools/probe/main.cpp tools/probe/format.cpp tools/probe/options.cpp
    tools/probe/explain.cpp tools/probe/facts_windows.cpp)

# The public header compiles as C too.
add_library(sysfacts-header-c OBJECT tests/windows/header_check.c)
target_include_directories(sysfacts-header-c PRIVATE include)
target_compile_options(sysfacts-header-c PRIVATE -std=c99 -Wall -Wextra -Wpedantic -Werror)

include(CTest)
if(BUILD_TESTING)
    include(tests/windows/tests.cmake)
endif()
