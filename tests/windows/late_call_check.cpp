// Loads late-caller.dll first and sysfacts.dll after it, hands every export
// to late-caller.dll and ends the process without unloading either: the
// loader then detaches sysfacts.dll first, and late-caller.dll calls the
// exports from its own detach (it prints what it found; ctest reads it).
//   late_call_check
#include "harness.h"

int wmain() {
    HMODULE late = LoadLibraryW((harness::ownDirectory() + L"late-caller.dll").c_str());
    if (late == nullptr) {
        ok(false, "cannot load late-caller.dll (error %lu)", GetLastError());
        return finish();
    }
    using Keep = int(__cdecl*)(const char*, harness::Export);
    using AtExit = void(__cdecl*)();
    auto keep = reinterpret_cast<Keep>(reinterpret_cast<void*>(GetProcAddress(late, "keepExport")));
    auto atExit = reinterpret_cast<AtExit>(reinterpret_cast<void*>(GetProcAddress(late, "callAtProcessExit")));
    ok(keep != nullptr && atExit != nullptr, "late-caller.dll lacks keepExport or callAtProcessExit");
    if (keep == nullptr || atExit == nullptr) return finish();

    HMODULE dll = harness::loadSysfacts();
    for (const auto& e : harness::kExports) {
        harness::Export call = harness::resolveExport(dll, e.name);
        ok(keep(e.name, call) == 1, "export %s: late-caller.dll could not keep it and its text", e.name);
    }
    atExit();
    std::fflush(stdout);
    // Ends the process with both DLLs loaded.
    return finish();
}
