/* sysfacts.node in a program that is not Node (no Node-API exported): it
 * loads, its registration answers null without calling anything it could
 * not find, it exports only its two Node-API entry points, and FreeLibrary
 * really unloads it; loaded again, the same.
 *   node_addon_check Z:PATH-TO-sysfacts.node */
#include "harness.h"

typedef void*(__cdecl* Register)(void*, void*);
typedef int(__cdecl* ApiVersion)(void);

static void checkLoad(const wchar_t* path, int round) {
    setContext("sysfacts.node, load %d", round);
    ok(GetModuleHandleW(path) == NULL, "already loaded before LoadLibraryW");
    HMODULE addon = LoadLibraryW(path);
    if (!ok(addon != NULL, "LoadLibraryW failed: error %u", (unsigned)GetLastError())) return;
    const Register start = (Register)(void*)GetProcAddress(addon, "napi_register_module_v1");
    const ApiVersion version = (ApiVersion)(void*)GetProcAddress(addon, "node_api_module_get_api_version_v1");
    if (ok(start != NULL, "no export napi_register_module_v1"))
        ok(start(NULL, NULL) == NULL, "napi_register_module_v1 did not answer null without Node-API");
    if (ok(version != NULL, "no export node_api_module_get_api_version_v1"))
        ok(version() == 6, "node_api_module_get_api_version_v1 answered %d, not 6", version());
    /* The library's exports stay inside the addon. */
    for (int i = 0; i < kExportCount; ++i)
        ok(GetProcAddress(addon, kExports[i].name) == NULL, "the addon exports %s", kExports[i].name);
    ok(FreeLibrary(addon) != 0, "FreeLibrary failed: error %u", (unsigned)GetLastError());
    ok(GetModuleHandleW(path) == NULL, "still loaded after FreeLibrary");
}

int checkMain(int argc, wchar_t** argv) {
    if (argc != 2) {
        say("usage: node-addon-check Z:PATH-TO-sysfacts.node\n");
        return 2;
    }
    for (int round = 1; round <= 2; ++round) checkLoad(argv[1], round);
    return finish();
}
