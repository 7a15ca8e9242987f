/* The seven answers of the ARM64 sysfacts.dll against the expected texts,
 * each export found by name and by its ordinal, and the buffer convention
 * at every capacity around the text's length, also with the buffer ending
 * right at a page nobody may touch, so that any write past it faults.
 *   answers_check NAME=TEXT... (one per export; TEXT @Z:\path.txt: the text
 *                               of that UTF-8 file)
 * TEXT is without the quotes, which the library adds. */
#include "harness.h"

#include <limits.h>

static wchar_t expected[kExportCount][kTextUnits];

static int parseExpected(int argc, wchar_t** argv) {
    int given[kExportCount] = {0};
    for (int i = 1; i < argc; ++i) {
        wchar_t* equals = argv[i];
        while (*equals != L'\0' && *equals != L'=') ++equals;
        if (*equals == L'\0') {
            ok(0, "argument %d is not NAME=TEXT", i);
            continue;
        }
        *equals = L'\0';
        const wchar_t* text = equals + 1;
        char name[64], shown[1000];
        utf8(argv[i], name);
        int found = -1;
        for (int e = 0; e < kExportCount; ++e)
            if (lstrcmpA(name, kExports[e].name) == 0) found = e;
        if (!ok(found >= 0, "no export %s", name)) continue;
        static wchar_t value[kTextUnits];
        if (text[0] == L'@') {
            if (!ok(readUtf8File(text + 1, value), "cannot read %s", utf8(text + 1, shown))) continue;
        } else {
            lstrcpynW(value, text, kTextUnits);
        }
        quote(value, expected[found]);
        given[found] = 1;
    }
    int all = 1;
    for (int e = 0; e < kExportCount; ++e) all &= ok(given[e], "no expected text for %s", kExports[e].name);
    return all;
}

/* Capacities from 0 to two past the text's NUL; a sentinel past each one.
 * The first failure of a capacity ends the round: the rest would repeat it. */
static void checkBufferConvention(const char* name, Export call, const wchar_t* text) {
    enum { kSentinel = 0x2A2A, kSlack = 8 };
    static wchar_t buffer[kTextUnits + kSlack];
    const int length = lstrlenW(text);
    char shown[1000];
    for (int capacity = 0; capacity <= length + 2; ++capacity) {
        setContext("export %s, capacity %d", name, capacity);
        for (int i = 0; i < length + kSlack; ++i) buffer[i] = kSentinel;
        const int result = call(buffer, capacity);
        int good = ok(result == length, "got %d, expected %d", result, length);
        if (capacity == 0) {
            good &= ok(buffer[0] == kSentinel, "a zero capacity was written to");
        } else if (capacity <= length) {
            good &= ok(buffer[0] == L'\0', "a short buffer does not start with a NUL");
        } else {
            good &= ok(CompareStringOrdinal(buffer, length, text, length, FALSE) == CSTR_EQUAL &&
                           buffer[length] == L'\0',
                       "received %s, expected the text and a NUL", utf8(buffer, shown));
        }
        const int written = capacity == 0 ? 0 : capacity <= length ? 1 : length + 1;
        for (int i = written; i < length + kSlack; ++i)
            if (!(good &= ok(buffer[i] == kSentinel, "unit %d, past what was due, was written", i))) break;
        if (!good) break;
    }
}

/* Two pages, read-write then no access: a buffer of capacity units ends
 * where the second begins (for a capacity below 1, it is the second). */
static char* guardedPages;
static DWORD pageSize;

static wchar_t* guardedBuffer(int capacity) {
    char* guard = guardedPages + pageSize;
    return capacity <= 0 ? (wchar_t*)guard : (wchar_t*)(guard - (size_t)capacity * sizeof(wchar_t));
}

static void checkGuardedBuffers(const char* name, Export call, const wchar_t* text) {
    const int length = lstrlenW(text);
    const int capacities[] = {length + 1, length, length - 1, 1, 0, -1, INT_MIN};
    char shown[1000];
    for (int i = 0; i < (int)(sizeof capacities / sizeof capacities[0]); ++i) {
        const int capacity = capacities[i];
        setContext("export %s, capacity %d before a no-access page", name, capacity);
        wchar_t* buffer = guardedBuffer(capacity);
        for (int u = 0; u < capacity; ++u) buffer[u] = 0x2A2A;
        const int result = call(buffer, capacity);
        ok(result == length, "got %d, expected %d", result, length);
        if (capacity == length + 1)
            ok(textEqual(buffer, text), "holds %s, expected the whole text", utf8(buffer, shown));
        else if (capacity > 0)
            ok(buffer[0] == L'\0', "a short buffer does not start with a NUL");
    }
}

int checkMain(int argc, wchar_t** argv) {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    pageSize = system.dwPageSize;
    guardedPages = (char*)VirtualAlloc(NULL, 2 * pageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    DWORD old = 0;
    if (!ok(guardedPages != NULL && VirtualProtect(guardedPages + pageSize, pageSize, PAGE_NOACCESS, &old),
            "cannot set up a no-access page"))
        return finish();

    if (!parseExpected(argc, argv)) return finish();
    HMODULE dll = loadSysfacts();
    if (dll == NULL) return finish();
    for (int e = 0; e < kExportCount; ++e) {
        const char* name = kExports[e].name;
        setContext("export %s", name);
        Export call = resolveExport(dll, name);
        if (call == NULL) continue;
        ok((Export)(void*)GetProcAddress(dll, MAKEINTRESOURCEA(kExports[e].ordinal)) == call,
           "ordinal %d is not the same function", kExports[e].ordinal);
        static wchar_t answer[kTextUnits];
        static char got[1000], want[1000];
        const int length = call(answer, kTextUnits);
        say("%s: %s\n", name, utf8(answer, got));
        ok(textEqual(answer, expected[e]), "got %s, expected %s", got, utf8(expected[e], want));
        ok(length == lstrlenW(answer), "returned %d for a text of %d units", length, lstrlenW(answer));
        ok(call(NULL, 100) == length && call(NULL, 0) == length && call(answer, -1) == length,
           "a null buffer or a negative capacity does not give the length");
        checkBufferConvention(name, call, answer);
        checkGuardedBuffers(name, call, answer);
    }
    clearContext();
    FreeLibrary(dll);
    return finish();
}
