// Runs all seven exports and shows that the library started no thread of
// its own: the process's threads are counted before and after.
//   quiet_check [--without-library]
// Without the library, the program only does what a host does around it;
// a run of that kind is the baseline of the test that looks for writes.
#include "harness.h"

#include <tlhelp32.h>

namespace {

int threadCount() {
    const DWORD self = GetCurrentProcessId();
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == self) ++count;
    CloseHandle(snapshot);
    return count;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool withLibrary = !(argc > 1 && std::wstring(argv[1]) == L"--without-library");
    // Wine may start helper threads on a process's first use of the screen;
    // use it once here, so only a thread of the library could differ.
    ReleaseDC(nullptr, GetDC(nullptr));
    const int before = threadCount();
    if (withLibrary) {
        HMODULE dll = harness::loadSysfacts();
        for (const auto& e : harness::kExports) {
            harness::Export call = harness::resolveExport(dll, e.name);
            if (call != nullptr) harness::callText(call);
        }
        const int loaded = threadCount();
        ok(loaded == before, "%d threads while the library is loaded, %d before", loaded, before);
        FreeLibrary(dll);
    }
    const int after = threadCount();
    ok(after == before, "%d threads afterwards, %d before", after, before);
    return finish();
}
