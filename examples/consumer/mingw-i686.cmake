# Cross-compiling for 32-bit Windows with MinGW-w64 on Linux: the usual template.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
# Headers, libraries and packages from the MinGW-w64 sysroot only, programs
# from the host. With PACKAGE ONLY, CMAKE_PREFIX_PATH is searched inside this
# root only: point find_package at sysfacts with -Dsysfacts_DIR=<folder>/lib/cmake/sysfacts.
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
