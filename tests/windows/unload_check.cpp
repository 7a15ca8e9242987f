// Loads, calls and frees sysfacts.dll many times in one process: the next
// TLS index and the handle count must not move, the private bytes must grow
// by less than a mebibyte, and the process must end cleanly afterwards.
//   unload_check CYCLES
#include "harness.h"

#include <psapi.h>

namespace {

SIZE_T privateBytes() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(),
                         reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof(counters));
    return counters.PrivateUsage;
}

DWORD handleCount() {
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return count;
}

void cycle() {
    HMODULE dll = harness::loadSysfacts();
    for (const auto& e : harness::kExports) {
        if (harness::Export call = harness::exportByName(dll, e.name)) {
            wchar_t buffer[512];
            call(buffer, 512);
        }
    }
    FreeLibrary(dll);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int cycles = argc > 1 ? _wtoi(argv[1]) : 300;
    // The first cycles settle the heap and the loader's own bookkeeping.
    for (int i = 0; i < 5; ++i) cycle();
    const DWORD tlsBefore = harness::nextTlsIndex();
    const DWORD handlesBefore = handleCount();
    const SIZE_T bytesBefore = privateBytes();
    for (int i = 0; i < cycles; ++i) cycle();
    harness::checkEqual(harness::nextTlsIndex(), tlsBefore, "the next TLS index does not move");
    harness::checkEqual(handleCount(), handlesBefore, "no handle is left open");
    const long long grown = static_cast<long long>(privateBytes()) - static_cast<long long>(bytesBefore);
    std::printf("private bytes grew by %lld over %d cycles\n", grown, cycles);
    // Allocator noise stays within a few pages; a leak per cycle would not.
    harness::check(grown < 1024 * 1024, "private bytes grow by less than 1 MiB");
    harness::check(GetModuleHandleW(L"sysfacts.dll") == nullptr, "the DLL is unloaded at the end");
    return harness::finish();
}
