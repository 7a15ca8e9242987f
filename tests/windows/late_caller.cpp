// late-caller.dll: a DLL that a host loads before sysfacts.dll, so that at
// process exit it is detached after it. It keeps the export pointers it was
// given and calls every export again from its own DLL_PROCESS_DETACH, when
// sysfacts.dll has already released its process-wide state. Each answer
// must be well formed: the text it gave before, or "". An export kept
// without a first call (keepExportUncalled) must give any quoted text.
#include <windows.h>

#include <cstring>
#include <cwchar>

namespace {

using Export = int(__cdecl*)(wchar_t*, int);

constexpr int kMaxExports = 8;
constexpr int kUnits = 1024;
constexpr DWORD kLongestLateCallMs = 150;

struct Kept {
    char name[32];
    Export call;
    wchar_t text[kUnits];
    int length;  // -1: not called before, any quoted text will do
};

Kept kept[kMaxExports];
int keptCount = 0;
bool processExit = false;

void say(const char* text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, lstrlenA(text), &written, nullptr);
}

void lateCalls() {
    int checked = 0;
    for (int i = 0; i < keptCount; ++i) {
        const Kept& k = kept[i];
        wchar_t buffer[kUnits];
        for (wchar_t& unit : buffer) unit = L'\x2A2A';
        const DWORD start = GetTickCount();
        const int length = k.call(buffer, kUnits);
        const DWORD took = GetTickCount() - start;
        const bool quoted = length >= 2 && length < kUnits && buffer[0] == L'"' && buffer[length - 1] == L'"' &&
                            buffer[length] == L'\0';
        const bool same = k.length < 0 ? quoted
                                       : length == k.length && std::wmemcmp(buffer, k.text, k.length + 1) == 0;
        const bool empty = length == 2 && buffer[0] == L'"' && buffer[1] == L'"' && buffer[2] == L'\0';
        char line[160];
        wsprintfA(line, "%s after the library's detach: %s (%d units)\r\n", k.name,
                  same ? (k.length < 0 ? "a quoted text" : "the same text")
                       : empty ? "\"\"" : "neither the same text nor \"\"",
                  length);
        say(line);
        if (!same && !empty) {
            wsprintfA(line, "FAIL: late_caller.cpp: export %s, capacity %d: a malformed or changed text\r\n",
                      k.name, kUnits);
            say(line);
        }
        // No kept answer is worked out for long, and no thread is left to
        // wait for: Windows ended them all before the detach.
        if (took > kLongestLateCallMs && std::strncmp(k.name, "getScreen", 9) != 0) {
            wsprintfA(line, "FAIL: late_caller.cpp: export %s, capacity %d: took %lu ms after the library's detach\r\n",
                      k.name, kUnits, took);
            say(line);
        }
        ++checked;
    }
    char line[64];
    wsprintfA(line, "late calls checked: %d\r\n", checked);
    say(line);
}

}  // namespace

// Keeps the export and its present answer, to call it again at detach.
extern "C" __declspec(dllexport) int __cdecl keepExport(const char* name, Export call) {
    if (keptCount == kMaxExports || call == nullptr) return 0;
    Kept& k = kept[keptCount];
    lstrcpynA(k.name, name, sizeof k.name);
    k.call = call;
    k.length = call(k.text, kUnits);
    if (k.length < 2 || k.length >= kUnits) return 0;
    ++keptCount;
    return 1;
}

// Keeps the export without calling it: its first call is the late one.
extern "C" __declspec(dllexport) int __cdecl keepExportUncalled(const char* name, Export call) {
    if (keptCount == kMaxExports || call == nullptr) return 0;
    Kept& k = kept[keptCount];
    lstrcpynA(k.name, name, sizeof k.name);
    k.call = call;
    k.length = -1;
    ++keptCount;
    return 1;
}

// Whether the exports are called again when the process ends (else at
// FreeLibrary of this DLL, which the host does not do).
extern "C" __declspec(dllexport) void __cdecl callAtProcessExit() { processExit = true; }

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_DETACH && reserved != nullptr && processExit) lateCalls();
    return TRUE;
}
