# The ARM64 image (cmake/clang-aarch64-mingw.cmake): no C runtime, so the
# entry point and the functions the compiler calls are the library's own
# (src/platform/arm64/), and the system DLLs' import libraries are made here
# from .def files of exactly the functions called: a new Windows call in the
# library needs its name in the .def of its DLL (the link says which), and
# the image-import-defs test finds a name no longer called.

find_program(SYSFACTS_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)
find_program(SYSFACTS_PYTHON NAMES python3 REQUIRED)

# sysfacts_arm64_implibs(VARIABLE DIR DEF...): an import library per .def,
# their paths in VARIABLE, made by the target DIR.
function(sysfacts_arm64_implibs variable dir)
    set(libraries)
    foreach(def ${ARGN})
        get_filename_component(name ${def} NAME_WE)
        set(library ${PROJECT_BINARY_DIR}/${dir}/lib${name}.a)
        add_custom_command(OUTPUT ${library}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/${dir}
            COMMAND ${SYSFACTS_LLVM_DLLTOOL} -m arm64 -d ${def} -l ${library}
            DEPENDS ${def} VERBATIM)
        list(APPEND libraries ${library})
    endforeach()
    add_custom_target(${dir} DEPENDS ${libraries})
    set(${variable} ${libraries} PARENT_SCOPE)
endfunction()

set(SYSFACTS_ARM64_DIR ${PROJECT_SOURCE_DIR}/src/platform/arm64)
sysfacts_arm64_implibs(SYSFACTS_ARM64_IMPLIBS system-implibs
    ${SYSFACTS_ARM64_DIR}/kernel32.def ${SYSFACTS_ARM64_DIR}/user32.def
    ${SYSFACTS_ARM64_DIR}/gdi32.def ${SYSFACTS_ARM64_DIR}/advapi32.def)

# The functions the compiler calls, kept as loops (-fno-builtin), shared by
# the DLL and the ARM64 test programs; the entry point is the DLL's alone.
add_library(sysfacts-arm64-runtime OBJECT ${SYSFACTS_ARM64_DIR}/runtime.cpp)
target_include_directories(sysfacts-arm64-runtime PRIVATE src)
target_link_libraries(sysfacts-arm64-runtime PRIVATE sysfacts-image-settings)
target_compile_options(sysfacts-arm64-runtime PRIVATE -ffreestanding -fno-builtin -fno-exceptions -fno-rtti)

target_sources(sysfacts PRIVATE ${SYSFACTS_ARM64_DIR}/dll_entry.cpp
    $<TARGET_OBJECTS:sysfacts-arm64-runtime>)
add_dependencies(sysfacts system-implibs)
target_link_libraries(sysfacts PRIVATE ${SYSFACTS_ARM64_IMPLIBS})

# lld 14 numbers the export table from 0 and leaves slot 0 empty; the
# other images (and what MSVC's link writes) start at ordinal 1.
add_custom_command(TARGET sysfacts POST_BUILD
    COMMAND ${SYSFACTS_PYTHON} ${SYSFACTS_ARM64_DIR}/ordinal-base.py $<TARGET_FILE:sysfacts>
    VERBATIM)
