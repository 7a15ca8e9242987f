# The Node.js addon sysfacts.node (the library's code linked in, Node-API
# found in the host program at load time) and the folders of the npm
# packages sysfacts and @sysfacts/win32-<cpu>, ready for npm pack. Built
# when SYSFACTS_NODE_API_INCLUDE names the Node-API headers (the include/
# folder of the npm package node-api-headers); bindings/node/build-packages
# gives it.
set(SYSFACTS_NODE_API_INCLUDE "" CACHE PATH "Node-API headers (node-api-headers' include/) for the Node.js addon")
if(NOT SYSFACTS_NODE_API_INCLUDE)
    return()
endif()
if(NOT EXISTS ${SYSFACTS_NODE_API_INCLUDE}/node_api.h)
    message(FATAL_ERROR "no node_api.h in SYSFACTS_NODE_API_INCLUDE=${SYSFACTS_NODE_API_INCLUDE}")
endif()

# Node's name for the processor (process.arch) of this build.
set(SYSFACTS_NODE_CPU ${SYSFACTS_ARCH_${SYSFACTS_ARCH}_node_cpu})

set(SYSFACTS_NODE_DIR ${PROJECT_SOURCE_DIR}/bindings/node)
if(SYSFACTS_ARM64)
    sysfacts_arm64_implibs(SYSFACTS_NODE_ARM64_IMPLIBS node-implibs ${SYSFACTS_NODE_DIR}/addon/arm64/kernel32.def)
endif()
add_library(sysfacts-node-api OBJECT ${SYSFACTS_NODE_DIR}/addon/node_api_table.cpp)

# sysfacts_node_addon(TARGET OUTPUT-NAME SOURCE... ): a .node file linked as
# sysfacts.dll is, with no import but Windows system DLLs.
function(sysfacts_node_addon target output)
    add_library(${target} MODULE ${ARGN} $<TARGET_OBJECTS:sysfacts-node-api>)
    set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${output} SUFFIX .node)
    if(SYSFACTS_ARM64)
        # No runtime on ARM64: the library's entry point (which calls the
        # addon's DllMain) and compiler helpers, and import libraries made
        # from .def files; lstrcatA is the addon's alone.
        target_sources(${target} PRIVATE ${SYSFACTS_ARM64_DIR}/dll_entry.cpp
            $<TARGET_OBJECTS:sysfacts-arm64-runtime>)
        target_link_libraries(${target} PRIVATE ${SYSFACTS_ARM64_IMPLIBS} ${SYSFACTS_NODE_ARM64_IMPLIBS})
        add_dependencies(${target} system-implibs node-implibs)
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND ${SYSFACTS_PYTHON} ${SYSFACTS_ARM64_DIR}/ordinal-base.py $<TARGET_FILE:${target}>
            VERBATIM)
    endif()
endfunction()

sysfacts_node_addon(sysfacts-node sysfacts ${SYSFACTS_NODE_DIR}/addon/sysfacts_node.cpp)
target_link_libraries(sysfacts-node PRIVATE sysfacts-logic)
target_compile_definitions(sysfacts-node PRIVATE SYSFACTS_VERSION="${PROJECT_VERSION}"
    SYSFACTS_NODE_PACKAGE="@sysfacts/win32-${SYSFACTS_NODE_CPU}" SYSFACTS_NODE_CPU="${SYSFACTS_NODE_CPU}")
set(SYSFACTS_NODE_TARGETS sysfacts-node-api sysfacts-node)
if(NOT SYSFACTS_ARM64)
    # The benchmarks' floor: Node runs only on the x86 images here.
    sysfacts_node_addon(sysfacts-node-empty empty ${SYSFACTS_NODE_DIR}/bench/empty_node.cpp)
    list(APPEND SYSFACTS_NODE_TARGETS sysfacts-node-empty)
endif()
foreach(target ${SYSFACTS_NODE_TARGETS})
    target_include_directories(${target} PRIVATE ${SYSFACTS_NODE_DIR}/addon include)
    target_include_directories(${target} SYSTEM PRIVATE ${SYSFACTS_NODE_API_INCLUDE})
    target_link_libraries(${target} PRIVATE sysfacts-library-settings)
endforeach()

# The packages' folders. Their version is the project's.
set(SYSFACTS_NPM ${PROJECT_BINARY_DIR}/npm)
set(SYSFACTS_NODE_PLATFORM ${SYSFACTS_NPM}/win32-${SYSFACTS_NODE_CPU})
set(SYSFACTS_NODE_PACKAGE @sysfacts/win32-${SYSFACTS_NODE_CPU})
foreach(file package.json README.md)
    configure_file(${SYSFACTS_NODE_DIR}/platform/${file}.in ${SYSFACTS_NODE_PLATFORM}/${file} @ONLY)
endforeach()
# The addon's package per architecture, and the exports, from the library's
# tables (cmake/manifest.cmake).
set(SYSFACTS_NODE_OPTIONAL_DEPENDENCIES)
set(node_packages)
foreach(arch ${SYSFACTS_ARCHITECTURES})
    set(cpu ${SYSFACTS_ARCH_${arch}_node_cpu})
    list(APPEND SYSFACTS_NODE_OPTIONAL_DEPENDENCIES "    \"@sysfacts/win32-${cpu}\": \"${PROJECT_VERSION}\"")
    list(APPEND node_packages "  ${cpu}: '@sysfacts/win32-${cpu}',")
endforeach()
string(REPLACE ";" ",\n" SYSFACTS_NODE_OPTIONAL_DEPENDENCIES "${SYSFACTS_NODE_OPTIONAL_DEPENDENCIES}")
string(REPLACE ";" "\n" node_packages "${node_packages}")
set(node_names)
set(node_exports)
foreach(name ${SYSFACTS_EXPORTS})
    list(APPEND node_names "  '${name}',")
    list(APPEND node_exports "  ${name},")
endforeach()
string(REPLACE ";" "\n" node_names "${node_names}")
string(REPLACE ";" "\n" node_exports "${node_exports}")
configure_file(${SYSFACTS_NODE_DIR}/sysfacts/package.json.in ${SYSFACTS_NPM}/sysfacts/package.json @ONLY)
# The loader carries the version in its code: reading package.json again
# would cost a file lookup on every load.
set(loader ${SYSFACTS_NODE_DIR}/sysfacts/index.js)
file(READ ${loader} SYSFACTS_NODE_LOADER)
sysfacts_replace_required(SYSFACTS_NODE_LOADER "${SYSFACTS_NODE_LOADER}" "const version = '0.0.0-source';"
    "const version = '${PROJECT_VERSION}';" ${loader})
sysfacts_replace_required(SYSFACTS_NODE_LOADER "${SYSFACTS_NODE_LOADER}" "const names = Object.freeze([]);"
    "const names = Object.freeze([\n${node_names}\n]);" ${loader})
sysfacts_replace_required(SYSFACTS_NODE_LOADER "${SYSFACTS_NODE_LOADER}" "const addonPackages = Object.freeze({});"
    "const addonPackages = Object.freeze({\n${node_packages}\n});" ${loader})
file(WRITE ${SYSFACTS_NPM}/sysfacts/index.js "${SYSFACTS_NODE_LOADER}")
set(module ${SYSFACTS_NODE_DIR}/sysfacts/index.mjs)
file(READ ${module} node_module)
sysfacts_replace_required(node_module "${node_module}" "export const {\n" "export const {\n${node_exports}\n" ${module})
file(WRITE ${SYSFACTS_NPM}/sysfacts/index.mjs "${node_module}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SYSFACTS_NODE_DIR}/sysfacts/index.js
    ${SYSFACTS_NODE_DIR}/sysfacts/index.mjs)
foreach(file fallback.js index.d.ts index.d.mts)
    configure_file(${SYSFACTS_NODE_DIR}/sysfacts/${file} ${SYSFACTS_NPM}/sysfacts/${file} COPYONLY)
endforeach()
# The README with the sections it shares with docs/ included.
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/docs/doc-blocks expand ${SYSFACTS_NODE_DIR}/sysfacts/README.md
    OUTPUT_FILE ${SYSFACTS_NPM}/sysfacts/README.md RESULT_VARIABLE SYSFACTS_NODE_README_RESULT)
if(NOT SYSFACTS_NODE_README_RESULT EQUAL 0)
    message(FATAL_ERROR "including docs/ into ${SYSFACTS_NODE_DIR}/sysfacts/README.md failed")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SYSFACTS_NODE_DIR}/sysfacts/README.md
    ${PROJECT_SOURCE_DIR}/docs/contract.md)
foreach(dir sysfacts win32-${SYSFACTS_NODE_CPU})
    configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${SYSFACTS_NPM}/${dir}/LICENSE COPYONLY)
endforeach()
add_custom_command(TARGET sysfacts-node POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:sysfacts-node> ${SYSFACTS_NODE_PLATFORM}/sysfacts.node
    VERBATIM)

# The addon in a program that is not Node, and a program that keeps
# installing watched programs while Node asks (bindings/node/tests/run runs
# both; the ARM64 addon's checks are tests/arm64/'s).
if(NOT SYSFACTS_ARM64)
    sysfacts_program(foreign-host-check ${SYSFACTS_NODE_DIR}/tests/foreign_host_check.cpp)
    sysfacts_program(registry-grower ${SYSFACTS_NODE_DIR}/tests/registry_grower.cpp)
endif()
