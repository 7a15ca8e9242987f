// sysfacts.node in a program that is not Node (no Node-API exported): it
// loads, its start answers null without calling anything it could not
// find, and it unloads; loaded again, the same. A host with Node-API is
// what the Node tests cover.
//   foreign-host-check PATH-TO-sysfacts.node
#include "harness.h"

#include <cwchar>

namespace {

using Register = void*(__cdecl*)(void*, void*);
using ApiVersion = int(__cdecl*)();

void checkLoad(const wchar_t* path, int round) {
    harness::ContextScope scope("load %d", round);
    HMODULE addon = LoadLibraryW(path);
    if (!ok(addon != nullptr, "LoadLibraryW failed: error %lu", GetLastError())) return;
    auto start = reinterpret_cast<Register>(reinterpret_cast<void*>(GetProcAddress(addon, "napi_register_module_v1")));
    auto version =
        reinterpret_cast<ApiVersion>(reinterpret_cast<void*>(GetProcAddress(addon, "node_api_module_get_api_version_v1")));
    if (ok(start != nullptr, "no export napi_register_module_v1"))
        ok(start(nullptr, nullptr) == nullptr, "napi_register_module_v1 did not answer null without Node-API");
    if (ok(version != nullptr, "no export node_api_module_get_api_version_v1"))
        ok(version() == 6, "node_api_module_get_api_version_v1 answered %d, not 6", version());
    // Only those two: the library's exports stay inside the addon.
    for (const auto& entry : harness::kExports)
        ok(GetProcAddress(addon, entry.name) == nullptr, "the addon exports %s", entry.name);
    ok(FreeLibrary(addon) != 0, "FreeLibrary failed: error %lu", GetLastError());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fwprintf(stderr, L"usage: foreign-host-check PATH-TO-sysfacts.node\n");
        return 2;
    }
    for (int round = 1; round <= 2; ++round) checkLoad(argv[1], round);
    return finish();
}
