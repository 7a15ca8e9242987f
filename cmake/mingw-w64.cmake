# Cross build for Windows with the win32-thread MinGW-w64 compilers of one
# row of cmake/architectures.json (SYSFACTS_TOOLCHAIN_ARCH, set by
# mingw-i686.cmake and mingw-x86_64.cmake): the posix-thread runtime
# (winpthreads) leaks a TLS slot on every unload.
file(READ "${CMAKE_CURRENT_LIST_DIR}/architectures.json" _sysfacts_architectures)
string(JSON _sysfacts_count LENGTH "${_sysfacts_architectures}" architectures)
math(EXPR _sysfacts_last "${_sysfacts_count} - 1")
set(_sysfacts_triple "")
foreach(_sysfacts_i RANGE ${_sysfacts_last})
    string(JSON _sysfacts_name GET "${_sysfacts_architectures}" architectures ${_sysfacts_i} name)
    if(_sysfacts_name STREQUAL SYSFACTS_TOOLCHAIN_ARCH)
        string(JSON _sysfacts_triple GET "${_sysfacts_architectures}" architectures ${_sysfacts_i} triple)
    endif()
endforeach()
if(NOT _sysfacts_triple)
    message(FATAL_ERROR "cmake/architectures.json has no architecture ${SYSFACTS_TOOLCHAIN_ARCH}")
endif()
string(REGEX REPLACE "-.*" "" _sysfacts_cpu "${_sysfacts_triple}")

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${_sysfacts_cpu})
set(CMAKE_C_COMPILER ${_sysfacts_triple}-gcc-win32)
set(CMAKE_CXX_COMPILER ${_sysfacts_triple}-g++-win32)
set(CMAKE_RC_COMPILER ${_sysfacts_triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${_sysfacts_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# ctest runs the Windows test programs through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../tests/windows/wine-run")
