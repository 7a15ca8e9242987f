// The Node-API functions the addons call, found in the host program when
// the addon is loaded rather than imported from NODE.EXE: an import of
// NODE.EXE fails with "module not found" in Electron's app executable or in
// a node.exe renamed to MyApp.exe, which export the same functions under
// another module name.
#pragma once

// Declarations only: the functions are called through the table below, so
// the header's default __declspec(dllexport) on them must not apply.
#define NAPI_EXTERN
#define NAPI_VERSION 6
#include <node_api.h>

namespace sysfacts::node {

// Every Node-API function an addon here calls, each once.
#define SYSFACTS_NODE_API_FUNCTIONS(X) \
    X(napi_create_async_work)          \
    X(napi_create_error)               \
    X(napi_create_function)            \
    X(napi_create_object)              \
    X(napi_create_promise)             \
    X(napi_create_string_utf16)        \
    X(napi_create_string_utf8)         \
    X(napi_delete_async_work)          \
    X(napi_queue_async_work)           \
    X(napi_reject_deferred)            \
    X(napi_resolve_deferred)           \
    X(napi_set_named_property)         \
    X(napi_throw_error)

struct NodeApi {
#define SYSFACTS_NODE_API_FIELD(name) decltype(&::name) name;
    SYSFACTS_NODE_API_FUNCTIONS(SYSFACTS_NODE_API_FIELD)
#undef SYSFACTS_NODE_API_FIELD
};

// Filled once while the addon's DLL is attached, before Node can call into
// it, and only read afterwards, so every thread and worker shares it
// without a lock. Null fields: the host exports no such function.
extern NodeApi api;

// The name of the first function the host does not export, or null when it
// exports them all.
const char* missingNodeApiFunction() noexcept;

// The addon's start: throws a JavaScript Error (when the host can take one)
// and answers false when a function is missing.
bool haveNodeApi(napi_env env) noexcept;

}  // namespace sysfacts::node

// An addon's two entry points: the Node-API version it is built for, which
// Node asks first, and its start, which runs init(env, exports) once the
// host's Node-API is known to be complete.
#define SYSFACTS_NODE_MODULE(init)                                                            \
    extern "C" __declspec(dllexport) int32_t node_api_module_get_api_version_v1(void) {     \
        return NAPI_VERSION;                                                                  \
    }                                                                                         \
    extern "C" __declspec(dllexport) napi_value napi_register_module_v1(napi_env env,       \
                                                                        napi_value exports) { \
        return ::sysfacts::node::haveNodeApi(env) ? init(env, exports) : nullptr;             \
    }
