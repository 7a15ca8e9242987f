#include "node_api_table.h"

#include <windows.h>

namespace sysfacts::node {

NodeApi api = {};

namespace {

// node.exe, Electron's executable and a renamed node.exe export Node-API
// themselves; a program embedding a shared Node has it in that DLL. Only
// modules already loaded are looked at: nothing is loaded from here.
HMODULE nodeApiModule() noexcept {
    const wchar_t* const names[] = {nullptr, L"libnode.dll", L"node.dll"};
    for (const wchar_t* name : names) {
        HMODULE module = GetModuleHandleW(name);
        if (module != nullptr && GetProcAddress(module, "napi_create_function") != nullptr) return module;
    }
    return nullptr;
}

template <typename Function>
void resolve(HMODULE module, Function& function, const char* name) noexcept {
    function = module == nullptr ? nullptr : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

void resolveNodeApi() noexcept {
    const HMODULE module = nodeApiModule();
#define SYSFACTS_NODE_API_RESOLVE(name) resolve(module, api.name, #name);
    SYSFACTS_NODE_API_FUNCTIONS(SYSFACTS_NODE_API_RESOLVE)
#undef SYSFACTS_NODE_API_RESOLVE
}

}  // namespace

const char* missingNodeApiFunction() noexcept {
#define SYSFACTS_NODE_API_CHECK(name) \
    if (api.name == nullptr) return #name;
    SYSFACTS_NODE_API_FUNCTIONS(SYSFACTS_NODE_API_CHECK)
#undef SYSFACTS_NODE_API_CHECK
    return nullptr;
}

bool haveNodeApi(napi_env env) noexcept {
    const char* missing = missingNodeApiFunction();
    if (missing == nullptr) return true;
    if (api.napi_throw_error != nullptr) {
        char message[160] = "this program does not export the Node-API function ";
        lstrcatA(message, missing);
        api.napi_throw_error(env, "SYSFACTS_NO_NODE_API", message);
    }
    return false;
}

}  // namespace sysfacts::node

// GetModuleHandleW and GetProcAddress take no loader lock of their own and
// load nothing, so they are safe here. The table is complete before any
// thread can reach the addon's code.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) sysfacts::node::resolveNodeApi();
    return TRUE;
}
