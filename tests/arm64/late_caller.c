/* late-caller.dll (ARM64): loaded by the host before sysfacts.dll, so that at
 * process exit it is detached after it. It keeps the export pointers it was
 * given and calls every export again from its own DLL_PROCESS_DETACH, when
 * sysfacts.dll has already released its process-wide state. Each answer
 * must be well formed: the text it gave before, or "". */
#define HARNESS_NO_ENTRY
#include "harness.h"

enum { kMostExports = 8, kUnits = 1024 };

typedef struct {
    char name[32];
    Export call;
    wchar_t text[kUnits];
    int length;
} Kept;

static Kept kept[kMostExports];
static int keptCount;
static int atProcessExit;

static void lateCalls(void) {
    static wchar_t buffer[kUnits];
    int checked = 0;
    for (int i = 0; i < keptCount; ++i) {
        const Kept* k = &kept[i];
        for (int u = 0; u < kUnits; ++u) buffer[u] = 0x2A2A;
        const int length = k->call(buffer, kUnits);
        const int same = length == k->length && textEqual(buffer, k->text);
        const int empty = length == 2 && buffer[0] == L'"' && buffer[1] == L'"' && buffer[2] == L'\0';
        say("%s after the library's detach: %s (%d units)\n", k->name,
            same ? "the same text" : empty ? "\"\"" : "neither the same text nor \"\"", length);
        ok(same || empty, "export %s, capacity %d: a malformed or changed text", k->name, kUnits);
        ++checked;
    }
    say("late calls checked: %d\n", checked);
}

/* Keeps the export and its present answer, to call it again at detach. */
__declspec(dllexport) int __cdecl keepExport(const char* name, Export call) {
    if (keptCount == kMostExports || call == NULL) return 0;
    Kept* k = &kept[keptCount];
    lstrcpynA(k->name, name, sizeof k->name);
    k->call = call;
    k->length = call(k->text, kUnits);
    if (k->length < 2 || k->length >= kUnits) return 0;
    ++keptCount;
    return 1;
}

/* Whether the exports are called again when the process ends. */
__declspec(dllexport) void __cdecl callAtProcessExit(void) { atProcessExit = 1; }

BOOL WINAPI DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    if (reason == DLL_PROCESS_DETACH && reserved != NULL && atProcessExit) lateCalls();
    return TRUE;
}
