// Loads, calls and frees sysfacts.dll many times in one process: the next
// TLS index, the open handles and the GDI objects must not move, the private
// bytes must grow by less than a mebibyte, and the process must end cleanly
// afterwards. A count this platform cannot take is reported as skipped.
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

// ---- counting handles ------------------------------------------------------
// GetProcessHandleCount answers 0 under Wine 8 however many handles are open,
// and GetGuiResources 0 for the GDI objects; each count has a second way, and
// a way is used only when it sees a handle opened for the purpose.

using Count = long (*)();

long processHandleCount() {
    DWORD count = 0;
    return GetProcessHandleCount(GetCurrentProcess(), &count) ? static_cast<long>(count) : -1;
}

// The handle values this process can ask about: Wine hands out the lowest
// free slot of the process's table, so its handles lie close together, and
// the scan ends well past the last one. (The system-wide handle table,
// NtQuerySystemInformation's SystemExtendedHandleInformation, counts them
// too, but asking for it while other processes start and end brings Wine
// 8's server down.)
long handleValueCount() {
    long count = 0;
    ULONG_PTR sinceLast = 0;
    for (ULONG_PTR value = 4; value < (1u << 20) && sinceLast < 4096; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
            ++count;
            sinceLast = 0;
        } else {
            sinceLast += 4;
        }
    }
    return count;
}

long guiResourceCount() { return static_cast<long>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)); }

// The GDI objects whose handles are plain table indices, as Wine's are.
long gdiIndexCount() {
    long count = 0;
    for (ULONG_PTR index = 1; index < 0x10000; ++index)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0) ++count;
    return count;
}

struct Counter {
    const char* name;
    Count count;
};

// The first counter that moves when open() adds one thing and close() takes
// it away again; one without a count when none does.
template <typename Open, typename Close>
Counter workingCounter(std::initializer_list<Counter> counters, Open open, Close close) {
    for (const Counter& counter : counters) {
        const long before = counter.count();
        if (before < 0) continue;
        auto thing = open();
        const long during = counter.count();
        close(thing);
        if (during > before && counter.count() == before) return counter;
    }
    return {"", nullptr};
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
    // Registry keys are kernel handles; the screen's device contexts are GDI
    // objects.
    const Counter handles = workingCounter(
        {{"GetProcessHandleCount", processHandleCount}, {"GetHandleInformation over the handle values", handleValueCount}},
        [] {
            HKEY key = nullptr;
            RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE", 0, KEY_READ, &key);
            return key;
        },
        [](HKEY key) { RegCloseKey(key); });
    const Counter gdiObjects = workingCounter(
        {{"GetGuiResources(GR_GDIOBJECTS)", guiResourceCount}, {"GetObjectType over the handle table", gdiIndexCount}},
        [] { return CreateSolidBrush(RGB(1, 2, 3)); }, [](HBRUSH brush) { DeleteObject(brush); });

    // The first cycles settle the heap and the loader's own bookkeeping.
    for (int i = 0; i < 5; ++i) cycle();
    const DWORD tlsBefore = harness::nextTlsIndex();
    const long handlesBefore = handles.count ? handles.count() : 0;
    const long gdiBefore = gdiObjects.count ? gdiObjects.count() : 0;
    const SIZE_T bytesBefore = privateBytes();
    for (int i = 0; i < cycles; ++i) cycle();
    const DWORD tlsAfter = harness::nextTlsIndex();
    ok(tlsAfter == tlsBefore, "the next TLS index moved from %lu to %lu over the cycles", tlsBefore, tlsAfter);
    if (handles.count != nullptr)
        ok(handles.count() == handlesBefore, "no handle is left open: %ld handles before the cycles, %ld after (%s)",
           handlesBefore, handles.count(), handles.name);
    else
        skip("no handle count works here (GetProcessHandleCount, GetHandleInformation): "
             "a registry key left open would pass");
    if (gdiObjects.count != nullptr)
        ok(gdiObjects.count() == gdiBefore,
           "no device context is kept: %ld GDI objects before the cycles, %ld after (%s)", gdiBefore,
           gdiObjects.count(), gdiObjects.name);
    else
        skip("no GDI object count works here (GetGuiResources, GetObjectType): a device context kept would pass");
    const long long grown = static_cast<long long>(privateBytes()) - static_cast<long long>(bytesBefore);
    std::printf("private bytes grew by %lld over %d cycles\n", grown, cycles);
    // Allocator noise stays within a few pages; a leak per cycle would not.
    ok(grown < 1024 * 1024, "private bytes grew by %lld over %d cycles, 1 MiB or more", grown, cycles);
    ok(GetModuleHandleW(L"sysfacts.dll") == nullptr, "the DLL is still loaded at the end");
    return finish();
}
