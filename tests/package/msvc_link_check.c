/* A program built the way an MSVC toolchain builds one: compiled by clang for
 * the MSVC target, linked by lld-link against sysfacts.lib, without a C
 * runtime (none is at hand), so it brings its own entry point and calls
 * kernel32 directly. Prints "name text" for each export in UTF-8 and exits 1
 * when an answer is not a quoted text of the length returned. */
#include <stddef.h>

#include "exports/export_list.h"
#include "sysfacts.h"

#define WINAPI __stdcall
typedef void *HANDLE;
__declspec(dllimport) HANDLE WINAPI GetStdHandle(unsigned long which);
__declspec(dllimport) int WINAPI WriteFile(HANDLE file, const void *data, unsigned long size,
                                            unsigned long *written, void *overlapped);
__declspec(dllimport) int WINAPI WideCharToMultiByte(unsigned codePage, unsigned long flags,
                                                      const wchar_t *text, int units, char *out,
                                                      int bytes, const char *fallback, int *used);
__declspec(dllimport) void WINAPI ExitProcess(unsigned code);

#define STD_OUTPUT_HANDLE ((unsigned long)-11)
#define CP_UTF8 65001u

typedef int(__cdecl *sysfacts_fn)(wchar_t *, int);

static void put(const char *text, int bytes)
{
    unsigned long written = 0;
    if (bytes < 0)
        for (bytes = 0; text[bytes] != '\0'; ++bytes) {
        }
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, (unsigned long)bytes, &written, NULL);
}

static int check(const char *name, sysfacts_fn call)
{
    wchar_t text[512];
    char line[1536];
    const int length = call(NULL, 0);
    int units, bytes;
    if (length < 2 || length >= 512 || call(text, 512) != length) {
        put("FAIL: msvc_link_check.c: ", -1);
        put(name, -1);
        put(" returned a length outside 2..511 or two different lengths\n", -1);
        return 1;
    }
    for (units = 0; text[units] != 0; ++units) {
    }
    put(name, -1);
    put(" ", 1);
    bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, line, (int)sizeof line, NULL, NULL);
    put(line, bytes > 0 ? bytes : 0);
    put("\n", 1);
    if (units != length || text[0] != L'"' || text[length - 1] != L'"') {
        put("FAIL: msvc_link_check.c: ", -1);
        put(name, -1);
        put(" gave a text that is not that many units in quotes (capacity 512)\n", -1);
        return 1;
    }
    return 0;
}

void __cdecl start(void)
{
    int failed = 0;
#define CHECK_EXPORT(name, ordinal, kept) failed |= check(#name, name);
    SYSFACTS_EXPORTS_SHOWN(CHECK_EXPORT)
#undef CHECK_EXPORT
    ExitProcess(failed ? 1u : 0u);
}
