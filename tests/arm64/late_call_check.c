/* Loads late-caller.dll first and sysfacts.dll after it, hands every export
 * to late-caller.dll and ends the process without unloading either: the
 * loader then detaches sysfacts.dll first, and late-caller.dll calls the
 * exports from its own detach (it prints what it found; ctest reads it).
 *   late_call_check */
#include "harness.h"

typedef int(__cdecl* Keep)(const char*, Export);
typedef void(__cdecl* AtExit)(void);

int checkMain(int argc, wchar_t** argv) {
    (void)argc, (void)argv;
    static wchar_t path[MAX_PATH + 32];
    ownDirectory(path, MAX_PATH);
    lstrcatW(path, L"late-caller.dll");
    HMODULE late = LoadLibraryW(path);
    if (!ok(late != NULL, "cannot load late-caller.dll: error %u", (unsigned)GetLastError())) return finish();
    Keep keep = (Keep)(void*)GetProcAddress(late, "keepExport");
    AtExit atExit = (AtExit)(void*)GetProcAddress(late, "callAtProcessExit");
    if (!ok(keep != NULL && atExit != NULL, "late-caller.dll lacks its exports")) return finish();

    HMODULE dll = loadSysfacts();
    for (int e = 0; e < kExportCount; ++e) {
        setContext("export %s", kExports[e].name);
        Export call = resolveExport(dll, kExports[e].name);
        ok(call != NULL && keep(kExports[e].name, call) == 1, "late-caller.dll did not keep it");
    }
    clearContext();
    atExit();
    /* Ends the process with both DLLs loaded. */
    return finish();
}
