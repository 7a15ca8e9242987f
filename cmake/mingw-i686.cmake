# Cross build for 32-bit Windows (the win32 row of cmake/architectures.json).
set(SYSFACTS_TOOLCHAIN_ARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
