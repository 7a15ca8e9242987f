# Cross build for 64-bit ARM Windows with clang and lld. Debian has no
# aarch64 MinGW-w64 runtime, so the image is built without one:
#   - the MinGW-w64 headers (the same for every target) and the x86_64
#     libstdc++ headers, used for their header-only parts: both targets are
#     LLP64, so the types and layouts are the same;
#   - no C or C++ runtime library at link time (-nostdlib): the DLL carries
#     its own entry point and the few functions the compiler emits calls to
#     (src/platform/arm64/), and imports kernel32, user32, gdi32 and
#     advapi32 through libraries llvm-dlltool makes from the .def files
#     there (cmake/arm64.cmake).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ARM64)

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET aarch64-w64-windows-gnu)
set(CMAKE_CXX_COMPILER_TARGET aarch64-w64-windows-gnu)
find_program(SYSFACTS_LLVM_WINDRES NAMES llvm-windres llvm-windres-14 REQUIRED)
set(CMAKE_RC_COMPILER ${SYSFACTS_LLVM_WINDRES})

# Nothing to link a test program against before the library's own pieces
# exist: CMake's compiler checks build a static library instead.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

execute_process(COMMAND clang -print-resource-dir OUTPUT_VARIABLE _sysfacts_clang_resources
                OUTPUT_STRIP_TRAILING_WHITESPACE)
file(GLOB _sysfacts_libstdcxx LIST_DIRECTORIES true
     /usr/lib/gcc/x86_64-w64-mingw32/*-win32/include/c++)
list(SORT _sysfacts_libstdcxx COMPARE NATURAL ORDER DESCENDING)
list(GET _sysfacts_libstdcxx 0 _sysfacts_libstdcxx)
set(_sysfacts_mingw_include /usr/share/mingw-w64/include)
foreach(_dir ${_sysfacts_libstdcxx} ${_sysfacts_clang_resources}/include ${_sysfacts_mingw_include})
    if(NOT IS_DIRECTORY ${_dir})
        message(FATAL_ERROR "${_dir} not found (Debian packages clang, g++-mingw-w64-x86-64, mingw-w64-common)")
    endif()
endforeach()

# The C++ headers first: their <cmath> and <cstdlib> include_next the C ones.
set(_sysfacts_includes "-nostdinc -nostdinc++")
string(APPEND _sysfacts_includes " -isystem ${_sysfacts_libstdcxx}"
       " -isystem ${_sysfacts_libstdcxx}/x86_64-w64-mingw32"
       " -isystem ${_sysfacts_clang_resources}/include -isystem ${_sysfacts_mingw_include}")
set(CMAKE_C_FLAGS_INIT "-nostdinc -isystem ${_sysfacts_clang_resources}/include -isystem ${_sysfacts_mingw_include}")
set(CMAKE_CXX_FLAGS_INIT "${_sysfacts_includes}")
set(CMAKE_RC_FLAGS_INIT "--target=aarch64-w64-mingw32 -I${_sysfacts_mingw_include}")
foreach(_kind EXE SHARED MODULE)
    # The compile flags reach the link line too, where -nostdinc means nothing.
    set(CMAKE_${_kind}_LINKER_FLAGS_INIT "-fuse-ld=lld -nostdlib -Wno-unused-command-line-argument")
endforeach()
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "" FORCE)
set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "" FORCE)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# ctest runs the ARM64 test programs through the arm64 Wine under qemu.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../tests/arm64/wine-run")
