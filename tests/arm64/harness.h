/* Shared by the ARM64 test programs. There is no C or C++ runtime for
 * aarch64 Windows here, so they are C (and one freestanding C++ file) over
 * kernel32 and user32 alone: this header gives them their entry point, the
 * command line, files and the library's exports; the checks (ok, skip,
 * the context stack, say, finish) are those of every Windows test program,
 * tests/check.h, e.g.
 *     FAIL: answers_check.c:61: export osCountry, capacity 3: got 15, expected 16
 * A program defines checkMain(argc, argv) and ends with finish(). */
#ifndef SYSFACTS_TESTS_ARM64_HARNESS_H
#define SYSFACTS_TESTS_ARM64_HARNESS_H

#include <windows.h>

#include <stdarg.h>

#include "check.h"
#include "exports/export_list.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int(__cdecl* Export)(wchar_t*, int);

typedef struct {
    const char* name;
    WORD ordinal;
} ExportName;

#define HARNESS_EXPORT_NAME(name, ordinal) {#name, ordinal},
static const ExportName kExports[] = {SYSFACTS_EXPORT_LIST(HARNESS_EXPORT_NAME)};
#undef HARNESS_EXPORT_NAME
enum { kExportCount = sizeof kExports / sizeof kExports[0] };

/* The longest text a test takes from the library or a file, NUL included. */
enum { kTextUnits = 4096 };

/* A UTF-16 text as UTF-8 for a message, at most 1000 bytes of it. */
static inline const char* utf8(const wchar_t* text, char* out) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, out, 1000, NULL, NULL);
    out[size > 0 ? size - 1 : 0] = '\0';
    return out;
}

static inline int textEqual(const wchar_t* a, const wchar_t* b) { return lstrcmpW(a, b) == 0 && lstrlenW(a) == lstrlenW(b); }

/* A UTF-8 file's text (at most kTextUnits - 1 units); false when it cannot
 * be read. Paths are Windows ones (Z:\...): the arm64 Wine here cannot map
 * Unix paths. */
static inline int readUtf8File(const wchar_t* path, wchar_t* text) {
    static char bytes[kTextUnits * 3];
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) return 0;
    DWORD size = 0;
    const BOOL read = ReadFile(file, bytes, sizeof bytes - 1, &size, NULL);
    CloseHandle(file);
    if (!read) return 0;
    const int units = MultiByteToWideChar(CP_UTF8, 0, bytes, (int)size, text, kTextUnits - 1);
    if (units < 0 || (size != 0 && units == 0)) return 0;
    text[units] = L'\0';
    return 1;
}

/* "\"" + text + "\"", as the library quotes its answers. */
static inline void quote(const wchar_t* text, wchar_t* quoted) {
    int length = 0;
    quoted[length++] = L'"';
    for (; *text != L'\0' && length < kTextUnits - 2; ++text) quoted[length++] = *text;
    quoted[length++] = L'"';
    quoted[length] = L'\0';
}

static inline HMODULE loadSysfacts(void) {
    HMODULE dll = LoadLibraryW(L"sysfacts.dll");
    ok(dll != NULL, "LoadLibraryW(sysfacts.dll) failed: error %u", (unsigned)GetLastError());
    return dll;
}

static inline Export resolveExport(HMODULE dll, const char* name) {
    FARPROC address = dll != NULL ? GetProcAddress(dll, name) : NULL;
    ok(address != NULL, "export %s not found", name);
    return (Export)(void*)address;
}

/* Reads the floating-point control and status registers. */
static inline unsigned long long readFpcr(void) {
    unsigned long long value;
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(value));
    return value;
}
static inline void writeFpcr(unsigned long long value) { __asm__ __volatile__("msr fpcr, %0" : : "r"(value)); }
static inline unsigned long long readFpsr(void) {
    unsigned long long value;
    __asm__ __volatile__("mrs %0, fpsr" : "=r"(value));
    return value;
}
static inline void writeFpsr(unsigned long long value) { __asm__ __volatile__("msr fpsr, %0" : : "r"(value)); }

int checkMain(int argc, wchar_t** argv);

/* The directory of this program, with its final backslash, in directory. */
static inline void ownDirectory(wchar_t* directory, int units) {
    const DWORD length = GetModuleFileNameW(NULL, directory, (DWORD)units);
    int cut = 0;
    for (DWORD i = 0; i < length; ++i)
        if (directory[i] == L'\\' || directory[i] == L'/') cut = (int)i + 1;
    directory[cut] = L'\0';
}

/* The command line split as Windows programs do for the simple arguments the
 * tests pass: spaces between arguments, double quotes around one with
 * spaces. */
static inline int splitCommandLine(wchar_t* line, wchar_t** argv, int most) {
    int argc = 0;
    while (*line != L'\0' && argc < most) {
        while (*line == L' ' || *line == L'\t') ++line;
        if (*line == L'\0') break;
        argv[argc++] = line;
        wchar_t* out = line;
        int quoted = 0;
        for (; *line != L'\0' && (quoted || (*line != L' ' && *line != L'\t')); ++line) {
            if (*line == L'"') quoted = !quoted;
            else *out++ = *line;
        }
        if (*line != L'\0') ++line;
        *out = L'\0';
    }
    argv[argc] = NULL;
    return argc;
}

/* The programs' entry point (the linker's default for a console program);
 * a DLL of the tests defines HARNESS_NO_ENTRY. */
#ifndef HARNESS_NO_ENTRY
void __cdecl mainCRTStartup(void) {
    static wchar_t line[8192];
    static wchar_t* argv[64];
    lstrcpynW(line, GetCommandLineW(), sizeof line / sizeof line[0]);
    const int argc = splitCommandLine(line, argv, 63);
    startWatchdog();
    ExitProcess((UINT)checkMain(argc, argv));
}
#endif

#ifdef __cplusplus
}
#endif

#endif
