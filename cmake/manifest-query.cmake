# What scripts ask of the build's tables and version, from CMake itself:
#
#   cmake -P cmake/manifest-query.cmake version          1.1.0
#   cmake -P cmake/manifest-query.cmake exports          name ordinal kept, in the order shown
#   cmake -P cmake/manifest-query.cmake architectures    one row per image, fields as in the header line
#   cmake -P cmake/manifest-query.cmake field ARCH FIELD e.g. winarm64 nuget_rid
#   cmake -P cmake/manifest-query.cmake column FIELD     FIELD of every architecture, one a line
#   cmake -P cmake/manifest-query.cmake write DIR        DIR/version, exports.txt, architectures.txt,
#                                                        manifest.json, sysfacts.def, include/
#
# The version is project()'s: a configure that stops after it
# (SYSFACTS_MANIFEST_ONLY) writes the files, in a folder of its own under
# build/ so that queries running at once do not meet.
cmake_minimum_required(VERSION 3.25)
get_filename_component(root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# The words after the script's name.
set(words)
set(after_script OFF)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
    if(after_script)
        list(APPEND words "${CMAKE_ARGV${i}}")
    elseif(CMAKE_ARGV${i} STREQUAL "-P")
        math(EXPR next "${i} + 1")
        set(skip ${next})
    endif()
    if(DEFINED skip AND i EQUAL skip)
        set(after_script ON)
    endif()
endforeach()
list(LENGTH words count)
if(count EQUAL 0)
    message(FATAL_ERROR "usage: cmake -P cmake/manifest-query.cmake version|exports|architectures|field ARCH FIELD|column FIELD|write DIR")
endif()
list(GET words 0 what)

string(RANDOM LENGTH 12 ALPHABET abcdefghijklmnopqrstuvwxyz0123456789 token)
set(work ${root}/build/manifest-query/${token})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${root} -B ${work} -DSYSFACTS_MANIFEST_ONLY=ON
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    file(REMOVE_RECURSE ${work})
    message(FATAL_ERROR "reading the manifest failed:\n${output}")
endif()
set(manifest ${work}/manifest)

function(print_file file)
    file(STRINGS ${file} lines)
    foreach(line ${lines})
        if(NOT line MATCHES "^#")
            execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${line}")
        endif()
    endforeach()
endfunction()

if(what STREQUAL "version" AND count EQUAL 1)
    file(STRINGS ${manifest}/version version)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${version}")
elseif(what STREQUAL "exports" AND count EQUAL 1)
    print_file(${manifest}/exports.txt)
elseif(what STREQUAL "architectures" AND count EQUAL 1)
    print_file(${manifest}/architectures.txt)
elseif(what STREQUAL "field" AND count EQUAL 3)
    include(${CMAKE_CURRENT_LIST_DIR}/manifest.cmake)
    sysfacts_manifest_read(${root})
    list(GET words 1 arch)
    list(GET words 2 field)
    if(NOT arch IN_LIST SYSFACTS_ARCHITECTURES OR NOT field IN_LIST SYSFACTS_ARCHITECTURE_FIELDS)
        file(REMOVE_RECURSE ${work})
        message(FATAL_ERROR "no field ${field} of architecture ${arch} (architectures: ${SYSFACTS_ARCHITECTURES})")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${SYSFACTS_ARCH_${arch}_${field}}")
elseif(what STREQUAL "column" AND count EQUAL 2)
    include(${CMAKE_CURRENT_LIST_DIR}/manifest.cmake)
    sysfacts_manifest_read(${root})
    list(GET words 1 field)
    if(NOT field IN_LIST SYSFACTS_ARCHITECTURE_FIELDS)
        file(REMOVE_RECURSE ${work})
        message(FATAL_ERROR "no field ${field} (fields: ${SYSFACTS_ARCHITECTURE_FIELDS})")
    endif()
    foreach(arch ${SYSFACTS_ARCHITECTURES})
        execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${SYSFACTS_ARCH_${arch}_${field}}")
    endforeach()
elseif(what STREQUAL "write" AND count EQUAL 2)
    list(GET words 1 dir)
    get_filename_component(dir ${dir} ABSOLUTE BASE_DIR $ENV{PWD})
    file(MAKE_DIRECTORY ${dir})
    file(COPY ${manifest}/ DESTINATION ${dir})
else()
    file(REMOVE_RECURSE ${work})
    message(FATAL_ERROR "unknown query: ${words}")
endif()
file(REMOVE_RECURSE ${work})
