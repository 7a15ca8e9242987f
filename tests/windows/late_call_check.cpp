// Loads late-caller.dll first and sysfacts.dll after it, hands every export
// to late-caller.dll and ends the process without unloading either: the
// loader then detaches sysfacts.dll first, and late-caller.dll calls the
// exports from its own detach (it prints what it found; ctest reads it).
//   late_call_check
#include "harness.h"

int wmain() {
    HMODULE late = LoadLibraryW((harness::ownDirectory() + L"late-caller.dll").c_str());
    if (late == nullptr) {
        std::printf("FAIL: cannot load late-caller.dll (error %lu)\n", GetLastError());
        return 1;
    }
    using Keep = int(__cdecl*)(const char*, harness::Export);
    using AtExit = void(__cdecl*)();
    auto keep = reinterpret_cast<Keep>(reinterpret_cast<void*>(GetProcAddress(late, "keepExport")));
    auto atExit = reinterpret_cast<AtExit>(reinterpret_cast<void*>(GetProcAddress(late, "callAtProcessExit")));
    harness::check(keep != nullptr && atExit != nullptr, "late-caller.dll has its exports");
    if (keep == nullptr || atExit == nullptr) return harness::finish();

    HMODULE dll = harness::loadSysfacts();
    for (const auto& e : harness::kExports) {
        harness::Export call = harness::resolveExport(dll, e.name);
        harness::check(keep(e.name, call) == 1, "late-caller.dll keeps the export and its text");
    }
    atExit();
    std::fflush(stdout);
    // Ends the process with both DLLs loaded.
    return harness::finish();
}
