/* Unload and reload: CYCLES times the DLL is loaded, every export called and
 * the DLL freed. Each load gives the first load's answers, each FreeLibrary
 * really unloads it, and the cycles leave no handle, TLS slot or heap block
 * behind (the survey's text lives on the process heap until the unload runs
 * what the library registered with atexit).
 *   unload_check CYCLES */
#include "harness.h"

enum { kAnswerUnits = 512 };

static int number(const wchar_t* text) {
    int value = 0;
    for (; *text >= L'0' && *text <= L'9'; ++text) value = value * 10 + (*text - L'0');
    return value;
}

/* The index the next TlsAlloc would give: a library that keeps a slot after
 * its unload moves it. */
static DWORD nextTlsIndex(void) {
    const DWORD index = TlsAlloc();
    TlsFree(index);
    return index;
}

/* Blocks in use on the process heap. */
static int heapBlocks(void) {
    HANDLE heap = GetProcessHeap();
    PROCESS_HEAP_ENTRY entry;
    entry.lpData = NULL;
    int blocks = 0;
    HeapLock(heap);
    while (HeapWalk(heap, &entry))
        if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) ++blocks;
    HeapUnlock(heap);
    return blocks;
}

int checkMain(int argc, wchar_t** argv) {
    if (argc < 2) {
        say("usage: unload_check CYCLES\n");
        return 2;
    }
    const int cycles = number(argv[1]);
    static wchar_t first[kExportCount][kAnswerUnits], answer[kAnswerUnits];
    static char got[1000], wanted[1000];
    DWORD handlesBefore = 0, handlesAfter = 0;
    DWORD tlsBefore = 0;
    int blocksBefore = 0;
    for (int cycle = 0; cycle <= cycles; ++cycle) {
        /* Counted after the first cycle: Wine opens keys and files of its
         * own on the first load of the system DLLs behind the library. */
        if (cycle == 1) {
            GetProcessHandleCount(GetCurrentProcess(), &handlesBefore);
            tlsBefore = nextTlsIndex();
            blocksBefore = heapBlocks();
        }
        setContext("cycle %d", cycle);
        HMODULE dll = loadSysfacts();
        if (dll == NULL) break;
        for (int e = 0; e < kExportCount; ++e) {
            setContext("cycle %d, export %s", cycle, kExports[e].name);
            Export call = resolveExport(dll, kExports[e].name);
            if (call == NULL) continue;
            const int length = call(cycle == 0 ? first[e] : answer, kAnswerUnits);
            if (cycle == 0) continue;
            ok(textEqual(answer, first[e]) && length == lstrlenW(first[e]), "got %s, expected %s",
               utf8(answer, got), utf8(first[e], wanted));
        }
        setContext("cycle %d", cycle);
        ok(FreeLibrary(dll), "FreeLibrary failed: error %u", (unsigned)GetLastError());
        if (!ok(GetModuleHandleW(L"sysfacts.dll") == NULL, "sysfacts.dll is still loaded after FreeLibrary"))
            break;
    }
    setContext("after %d cycles", cycles);
    GetProcessHandleCount(GetCurrentProcess(), &handlesAfter);
    ok(handlesAfter <= handlesBefore, "%u handles, %u before", (unsigned)handlesAfter, (unsigned)handlesBefore);
    ok(nextTlsIndex() == tlsBefore, "a TLS slot was kept: the next index is %u, was %u",
       (unsigned)nextTlsIndex(), (unsigned)tlsBefore);
    /* A leak of one block per cycle shows; Wine's own few do not. */
    const int blocksAfter = heapBlocks();
    ok(blocksAfter - blocksBefore < cycles / 2 + 1, "%d heap blocks in use, %d before", blocksAfter, blocksBefore);
    say("after %d cycles: %u handles (%u before), %d heap blocks (%d before)\n", cycles, (unsigned)handlesAfter,
        (unsigned)handlesBefore, blocksAfter, blocksBefore);
    setContext("");
    return finish();
}
