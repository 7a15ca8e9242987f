/* Unload and reload: CYCLES times the DLL is loaded, every export called and
 * the DLL freed. Each load gives the first load's answers, each FreeLibrary
 * really unloads it, and the cycles leave no handle, GDI object, TLS slot or
 * heap block behind (a count that does not work here is reported as skipped) (the survey's text lives on the process heap until the unload runs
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

typedef long (*Count)(void);

static long processHandleCount(void) {
    DWORD count = 0;
    return GetProcessHandleCount(GetCurrentProcess(), &count) ? (long)count : -1;
}

/* The handle values this process can ask about: Wine hands out the lowest
 * free slot of the process's table, so its handles lie close together and
 * the scan ends well past the last one. */
static long handleValueCount(void) {
    long count = 0;
    ULONG_PTR sinceLast = 0;
    for (ULONG_PTR value = 4; value < (1u << 20) && sinceLast < 4096; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation((HANDLE)value, &flags)) {
            ++count;
            sinceLast = 0;
        } else {
            sinceLast += 4;
        }
    }
    return count;
}

/* The GDI objects whose handles are plain table indices, as Wine's are: the
 * screen's device contexts are among them while they are held. */
static long gdiIndexCount(void) {
    long count = 0;
    for (ULONG_PTR index = 1; index < 0x10000; ++index)
        if (GetObjectType((HGDIOBJ)index) != 0) ++count;
    return count;
}

typedef struct {
    const char* name;
    Count count;
} Counter;

/* The first of the counters that moves when an event is opened and comes
 * back when it is closed (registry keys are kernel handles as events are);
 * one without a count when none does. GetProcessHandleCount answers 0
 * whatever is open under Wine 8. */
static Counter handleCounter(void) {
    const Counter counters[] = {{"GetProcessHandleCount", processHandleCount},
                                {"GetHandleInformation over the handle values", handleValueCount}};
    for (int c = 0; c < 2; ++c) {
        const long before = counters[c].count();
        if (before < 0) continue;
        HANDLE event = CreateEventW(NULL, TRUE, FALSE, NULL);
        const long during = counters[c].count();
        CloseHandle(event);
        if (during > before && counters[c].count() == before) return counters[c];
    }
    const Counter none = {"", NULL};
    return none;
}

static Counter gdiCounter(void) {
    const long before = gdiIndexCount();
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    const long during = gdiIndexCount();
    DeleteObject(brush);
    const Counter found = {"GetObjectType over the handle table", gdiIndexCount};
    const Counter none = {"", NULL};
    return during > before && gdiIndexCount() == before ? found : none;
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
    const Counter handles = handleCounter(), gdiObjects = gdiCounter();
    long handlesBefore = 0, gdiBefore = 0;
    DWORD tlsBefore = 0;
    int blocksBefore = 0;
    for (int cycle = 0; cycle <= cycles; ++cycle) {
        /* Counted after the first cycle: Wine opens keys and files of its
         * own on the first load of the system DLLs behind the library. */
        if (cycle == 1) {
            if (handles.count != NULL) handlesBefore = handles.count();
            if (gdiObjects.count != NULL) gdiBefore = gdiObjects.count();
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
    const long handlesAfter = handles.count != NULL ? handles.count() : 0;
    if (handles.count != NULL)
        ok(handlesAfter <= handlesBefore, "no handle is left open: %d handles before the cycles, %d after (%s)",
           (int)handlesBefore, (int)handlesAfter, handles.name);
    else
        skip("no handle count works here (GetProcessHandleCount, GetHandleInformation): "
             "a registry key left open would pass");
    if (gdiObjects.count != NULL) {
        const long gdiAfter = gdiObjects.count();
        ok(gdiAfter <= gdiBefore, "no device context is kept: %d GDI objects before the cycles, %d after (%s)",
           (int)gdiBefore, (int)gdiAfter, gdiObjects.name);
    } else {
        skip("no GDI object count works here (GetObjectType): a device context kept would pass");
    }
    ok(nextTlsIndex() == tlsBefore, "a TLS slot was kept: the next index is %u, was %u",
       (unsigned)nextTlsIndex(), (unsigned)tlsBefore);
    /* A leak of one block per cycle shows; Wine's own few do not. */
    const int blocksAfter = heapBlocks();
    ok(blocksAfter - blocksBefore < cycles / 2 + 1, "%d heap blocks in use, %d before", blocksAfter, blocksBefore);
    say("after %d cycles: %d handles (%d before), %d heap blocks (%d before)\n", cycles, (int)handlesAfter,
        (int)handlesBefore, blocksAfter, blocksBefore);
    clearContext();
    return finish();
}
