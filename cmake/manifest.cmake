# The library's two tables, read from their homes: the exports
# (src/exports/exports.json) and the architectures (cmake/architectures.json).
# Everything else that lists them (the .def, the export X-list, the probe's
# order, the bindings' tables, the tests' expectations) is written from them
# into the build tree, and scripts read those files, never the JSON or
# CMakeLists.txt by hand.
#
#   sysfacts_manifest_read(SOURCE-DIR)
#     SYSFACTS_EXPORTS                 names in the order they are shown
#     SYSFACTS_EXPORTS_BY_ORDINAL      names in ordinal order
#     SYSFACTS_EXPORT_<name>_ORDINAL   1..n, alphabetical
#     SYSFACTS_EXPORT_<name>_KEPT      ON: worked out once and kept; OFF: every call
#     SYSFACTS_ARCHITECTURES           win32 win64 winarm64
#     SYSFACTS_ARCHITECTURE_FIELDS     the fields every row has
#     SYSFACTS_ARCH_<name>_<field>     one value (probe: ON or OFF)
#   sysfacts_architecture_of(VARIABLE PROCESSOR)
#     the row whose processor, triple, Node cpu, Go arch or RID names PROCESSOR
#   sysfacts_manifest_write(DIR VERSION ARCHITECTURE)
#     DIR/version, architecture (this build's row), exports.txt,
#     architectures.txt, manifest.json, sysfacts.def and
#     DIR/include/exports/export_list.h
#   sysfacts_replace_required(VARIABLE TEXT FROM TO WHAT)
#     TEXT with FROM, which it must hold, as TO; fails naming WHAT without it
#     (what fills the tables' facts into a file, or plants a mistake in them)
#
# Works in a project and in script mode (cmake/manifest-query.cmake).

set(SYSFACTS_ARCHITECTURE_FIELDS name processor triple pe_machine node_cpu nuget_rid rust_target go_arch
    os_version probe)

function(sysfacts_replace_required variable text from to what)
    string(FIND "${text}" "${from}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${what} holds no \"${from}\" to replace")
    endif()
    string(REPLACE "${from}" "${to}" text "${text}")
    set(${variable} "${text}" PARENT_SCOPE)
endfunction()

function(_sysfacts_manifest_fail file message)
    message(FATAL_ERROR "${file}: ${message}")
endfunction()

function(sysfacts_manifest_read source_dir)
    set(exports_file ${source_dir}/src/exports/exports.json)
    set(arch_file ${source_dir}/cmake/architectures.json)
    file(READ ${exports_file} json)
    string(JSON count ERROR_VARIABLE error LENGTH "${json}" exports)
    if(error)
        _sysfacts_manifest_fail(${exports_file} "no \"exports\" array (${error})")
    endif()
    set(names)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON name ERROR_VARIABLE error GET "${json}" exports ${i} name)
        string(JSON ordinal ERROR_VARIABLE error2 GET "${json}" exports ${i} ordinal)
        string(JSON kept ERROR_VARIABLE error3 GET "${json}" exports ${i} kept)
        if(error OR error2 OR error3)
            math(EXPR position "${i} + 1")
            _sysfacts_manifest_fail(${exports_file} "the export in place ${position} (${name}) needs name, ordinal and kept")
        endif()
        if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
            _sysfacts_manifest_fail(${exports_file} "\"${name}\" is no C name")
        endif()
        if(name IN_LIST names)
            _sysfacts_manifest_fail(${exports_file} "${name} is listed twice")
        endif()
        if(NOT kept MATCHES "^(ON|OFF)$")
            _sysfacts_manifest_fail(${exports_file} "${name}: kept is true or false, not \"${kept}\"")
        endif()
        list(APPEND names ${name})
        set(SYSFACTS_EXPORT_${name}_ORDINAL ${ordinal} PARENT_SCOPE)
        set(SYSFACTS_EXPORT_${name}_KEPT ${kept} PARENT_SCOPE)
        set(ordinal_${name} ${ordinal})
    endforeach()
    # The loader and MSVC's link number the exports 1..n in the names'
    # alphabetical order; a table that says otherwise is a mistake.
    set(by_ordinal ${names})
    list(SORT by_ordinal CASE SENSITIVE)
    set(expected 1)
    foreach(name ${by_ordinal})
        if(NOT ordinal_${name} STREQUAL expected)
            _sysfacts_manifest_fail(${exports_file}
                "${name} has ordinal ${ordinal_${name}}; in alphabetical order it is ${expected}")
        endif()
        math(EXPR expected "${expected} + 1")
    endforeach()
    set(SYSFACTS_EXPORTS ${names} PARENT_SCOPE)
    set(SYSFACTS_EXPORTS_BY_ORDINAL ${by_ordinal} PARENT_SCOPE)

    file(READ ${arch_file} json)
    string(JSON count ERROR_VARIABLE error LENGTH "${json}" architectures)
    if(error)
        _sysfacts_manifest_fail(${arch_file} "no \"architectures\" array (${error})")
    endif()
    set(arches)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON arch ERROR_VARIABLE error GET "${json}" architectures ${i} name)
        if(error OR NOT arch MATCHES "^[a-z0-9]+$")
            math(EXPR position "${i} + 1")
            _sysfacts_manifest_fail(${arch_file} "the architecture in place ${position} has no plain name")
        endif()
        foreach(field ${SYSFACTS_ARCHITECTURE_FIELDS})
            string(JSON value ERROR_VARIABLE error GET "${json}" architectures ${i} ${field})
            if(error OR value STREQUAL "")
                _sysfacts_manifest_fail(${arch_file} "${arch} has no ${field}")
            endif()
            set(SYSFACTS_ARCH_${arch}_${field} ${value} PARENT_SCOPE)
        endforeach()
        list(APPEND arches ${arch})
    endforeach()
    set(SYSFACTS_ARCHITECTURES ${arches} PARENT_SCOPE)
    set(SYSFACTS_ARCHITECTURE_FIELDS ${SYSFACTS_ARCHITECTURE_FIELDS} PARENT_SCOPE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${exports_file} ${arch_file})
endfunction()

function(sysfacts_architecture_of variable processor)
    string(TOLOWER "${processor}" wanted)
    foreach(arch ${SYSFACTS_ARCHITECTURES})
        string(REGEX REPLACE "-.*" "" triple_cpu "${SYSFACTS_ARCH_${arch}_triple}")
        string(REGEX REPLACE "^win-" "" rid_cpu "${SYSFACTS_ARCH_${arch}_nuget_rid}")
        foreach(alias ${SYSFACTS_ARCH_${arch}_processor} ${triple_cpu} ${SYSFACTS_ARCH_${arch}_node_cpu}
                ${SYSFACTS_ARCH_${arch}_go_arch} ${rid_cpu})
            string(TOLOWER "${alias}" alias)
            if(alias STREQUAL wanted)
                set(${variable} ${arch} PARENT_SCOPE)
                return()
            endif()
        endforeach()
    endforeach()
    set(${variable} "" PARENT_SCOPE)
endfunction()

# Writes only what changed, so a new configure rebuilds nothing it need not.
function(_sysfacts_write_if_changed file content)
    file(WRITE ${file}.new "${content}")
    file(COPY_FILE ${file}.new ${file} ONLY_IF_DIFFERENT)
    file(REMOVE ${file}.new)
endfunction()

function(sysfacts_manifest_write dir version architecture)
    set(made "Made by CMake from src/exports/exports.json")

    # name ordinal kept, in the order shown.
    set(text "# name ordinal kept (true: worked out once and kept), in the order the answers are shown\n")
    set(json_exports)
    foreach(name ${SYSFACTS_EXPORTS})
        if(SYSFACTS_EXPORT_${name}_KEPT)
            set(kept true)
        else()
            set(kept false)
        endif()
        string(APPEND text "${name} ${SYSFACTS_EXPORT_${name}_ORDINAL} ${kept}\n")
        list(APPEND json_exports
            "    {\"name\": \"${name}\", \"ordinal\": ${SYSFACTS_EXPORT_${name}_ORDINAL}, \"kept\": ${kept}}")
    endforeach()
    _sysfacts_write_if_changed(${dir}/exports.txt "${text}")

    string(REPLACE ";" " " fields "${SYSFACTS_ARCHITECTURE_FIELDS}")
    set(text "# ${fields}\n")
    set(json_arches)
    foreach(arch ${SYSFACTS_ARCHITECTURES})
        set(row)
        set(json_row)
        foreach(field ${SYSFACTS_ARCHITECTURE_FIELDS})
            set(value ${SYSFACTS_ARCH_${arch}_${field}})
            if(field STREQUAL "probe")
                if(value)
                    set(value true)
                else()
                    set(value false)
                endif()
                list(APPEND json_row "\"${field}\": ${value}")
            else()
                list(APPEND json_row "\"${field}\": \"${value}\"")
            endif()
            list(APPEND row ${value})
        endforeach()
        string(REPLACE ";" " " row "${row}")
        string(APPEND text "${row}\n")
        string(REPLACE ";" ", " json_row "${json_row}")
        list(APPEND json_arches "    {${json_row}}")
    endforeach()
    _sysfacts_write_if_changed(${dir}/architectures.txt "${text}")
    _sysfacts_write_if_changed(${dir}/version "${version}\n")
    # This build's row (empty for the native build).
    _sysfacts_write_if_changed(${dir}/architecture "${architecture}\n")

    string(REPLACE ";" ",\n" json_exports "${json_exports}")
    string(REPLACE ";" ",\n" json_arches "${json_arches}")
    if(architecture)
        set(json_arch "\"${architecture}\"")
    else()
        set(json_arch null)
    endif()
    _sysfacts_write_if_changed(${dir}/manifest.json "{\n  \"version\": \"${version}\",\n  \"architecture\": ${json_arch},\n  \"exports\": [\n${json_exports}\n  ],\n  \"architectures\": [\n${json_arches}\n  ]\n}\n")

    # The DLL's export table.
    set(text "; ${made}.\nLIBRARY sysfacts.dll\nEXPORTS\n")
    foreach(name ${SYSFACTS_EXPORTS_BY_ORDINAL})
        string(APPEND text "    ${name} @${SYSFACTS_EXPORT_${name}_ORDINAL}\n")
    endforeach()
    _sysfacts_write_if_changed(${dir}/sysfacts.def "${text}")

    # The X-lists for C and C++: every program that names the exports (the
    # library's tests, the probe, the test programs, the benchmarks).
    set(by_ordinal)
    foreach(name ${SYSFACTS_EXPORTS_BY_ORDINAL})
        string(APPEND by_ordinal " \\\n    X(${name}, ${SYSFACTS_EXPORT_${name}_ORDINAL})")
    endforeach()
    set(shown)
    foreach(name ${SYSFACTS_EXPORTS})
        if(SYSFACTS_EXPORT_${name}_KEPT)
            set(kept 1)
        else()
            set(kept 0)
        endif()
        string(APPEND shown " \\\n    X(${name}, ${SYSFACTS_EXPORT_${name}_ORDINAL}, ${kept})")
    endforeach()
    list(LENGTH SYSFACTS_EXPORTS count)
    _sysfacts_write_if_changed(${dir}/include/exports/export_list.h "/* ${made}. Valid C and C++. */
#ifndef SYSFACTS_EXPORTS_EXPORT_LIST_H
#define SYSFACTS_EXPORTS_EXPORT_LIST_H

#define SYSFACTS_EXPORT_COUNT ${count}

/* X(name, ordinal) once per export, in ordinal order. */
#define SYSFACTS_EXPORT_LIST(X)${by_ordinal}

/* X(name, ordinal, kept) once per export, in the order the answers are
 * shown; kept is 1 for an answer worked out on the first call and kept, 0
 * for one worked out on every call. */
#define SYSFACTS_EXPORTS_SHOWN(X)${shown}

#endif
")
endfunction()
