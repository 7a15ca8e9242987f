# The two tables (src/exports/exports.json, cmake/architectures.json) with
# one mistake planted in a copy each: CMake refuses every one, naming the
# file and the export or architecture, and reads the tables as they are.
#   cmake -DSOURCE_DIR=... -DWORK=... -P tests/exports/manifest-errors.cmake
cmake_minimum_required(VERSION 3.25)

if(DEFINED READ_TABLES)
    # One reading, in a process of its own: a refusal ends it.
    include(${SOURCE_DIR}/cmake/manifest.cmake)
    sysfacts_manifest_read(${READ_TABLES})
    message(STATUS "read: ${SYSFACTS_EXPORTS} | ${SYSFACTS_ARCHITECTURES}")
    return()
endif()

include(${SOURCE_DIR}/cmake/manifest.cmake)
file(READ ${SOURCE_DIR}/src/exports/exports.json exports)
file(READ ${SOURCE_DIR}/cmake/architectures.json architectures)
set(failed OFF)

# read_case(NAME EXPORTS-TEXT ARCHITECTURES-TEXT EXPECTED-REGEX): the tables
# refused with a message matching the regex, or read when it is "".
function(read_case name exports_text architectures_text expected)
    set(tree ${WORK}/${name})
    file(REMOVE_RECURSE ${tree})
    file(WRITE ${tree}/src/exports/exports.json "${exports_text}")
    file(WRITE ${tree}/cmake/architectures.json "${architectures_text}")
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} -DREAD_TABLES=${tree}
                            -P ${CMAKE_CURRENT_LIST_FILE}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    # CMake wraps its messages: one space between words.
    string(REGEX REPLACE "[ \t\n]+" " " output "${output}")
    if(expected STREQUAL "")
        if(NOT result EQUAL 0)
            message("FAIL: manifest-errors: ${name}: the tables as they are were refused: ${output}")
            set(failed ON PARENT_SCOPE)
        endif()
    elseif(result EQUAL 0)
        message("FAIL: manifest-errors: ${name}: the planted mistake was read without a word")
        set(failed ON PARENT_SCOPE)
    elseif(NOT output MATCHES "${expected}")
        message("FAIL: manifest-errors: ${name}: refused, but not with \"${expected}\": ${output}")
        set(failed ON PARENT_SCOPE)
    else()
        message(STATUS "${name}: refused as it should be")
    endif()
endfunction()

# plant(VARIABLE TEXT FROM TO): TEXT with FROM, which it must hold, as TO.
function(plant variable text from to)
    sysfacts_replace_required(planted "${text}" "${from}" "${to}" "manifest-errors: the table")
    set(${variable} "${planted}" PARENT_SCOPE)
endfunction()

read_case(as-they-are "${exports}" "${architectures}" "")

plant(text "${exports}" "\"name\": \"osCountry\", \"ordinal\": 4" "\"name\": \"osCountry\", \"ordinal\": 3")
read_case(wrong-ordinal "${text}" "${architectures}" "exports.json: .*osCountry has ordinal 3; in alphabetical order it is 4")
plant(text "${exports}" "\"name\": \"osTimezone\"" "\"name\": \"osLanguage\"")
read_case(listed-twice "${text}" "${architectures}" "exports.json: osLanguage is listed twice")
plant(text "${exports}" "\"name\": \"osDetail\", \"ordinal\": 5, \"kept\": true"
      "\"name\": \"osDetail\", \"ordinal\": 5, \"kept\": \"yes\"")
read_case(kept-not-a-truth "${text}" "${architectures}" "exports.json: osDetail: kept is true or false")
plant(text "${exports}" "\"name\": \"getInstallSoft\", \"ordinal\": 1," "\"name\": \"getInstallSoft\",")
read_case(no-ordinal "${text}" "${architectures}" "exports.json: the export in place 5 \\(getInstallSoft\\) needs name, ordinal and kept")
plant(text "${exports}" "\"name\": \"osDetail\"" "\"name\": \"os-Detail\"")
read_case(no-c-name "${text}" "${architectures}" "exports.json: \"os-Detail\" is no C name")
plant(text "${architectures}" "\"nuget_rid\": \"win-arm64\", " "")
read_case(no-rid "${exports}" "${text}" "architectures.json: winarm64 has no nuget_rid")

if(failed)
    message(FATAL_ERROR "manifest-errors: a mistake in the tables went unnoticed or unnamed (FAIL lines above)")
endif()
