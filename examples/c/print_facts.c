/* Prints the seven answers of sysfacts.dll, one "name text" line each, in
 * UTF-8. Linked against the import library (libsysfacts.dll.a with MinGW,
 * sysfacts.lib with MSVC): no LoadLibrary, no GetProcAddress. From the
 * unpacked release folder (x86_64-w64-mingw32-gcc for the win64 one):
 *
 *   mkdir -p build && cp bin/sysfacts.dll build/
 *   i686-w64-mingw32-gcc -Iinclude examples/c/print_facts.c -Llib -lsysfacts -o build/print_facts.exe
 *
 * Exits 1 when an answer is not a quoted text of the length returned. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include "sysfacts.h"

typedef int(__cdecl *sysfacts_fn)(wchar_t *buffer, int capacity);

static const struct {
    const char *name;
    sysfacts_fn call;
} facts[] = {
    {"osDetail", osDetail},           {"osLanguage", osLanguage},
    {"osCountry", osCountry},         {"osTimezone", osTimezone},
    {"getInstallSoft", getInstallSoft}, {"getScreenPixel", getScreenPixel},
    {"getScreenInch", getScreenInch},
};

/* The size-then-call loop: ask for the length, allocate length + 1 units,
 * call again; a result that is not below the capacity means "too short". */
static wchar_t *answer(sysfacts_fn call, int *length)
{
    int capacity = 64;
    for (;;) {
        wchar_t *text = malloc((size_t)capacity * sizeof *text);
        if (text == NULL) return NULL;
        *length = call(text, capacity);
        if (*length >= 0 && *length < capacity) return text;
        free(text);
        if (*length < 0 || *length == 0x7fffffff) return NULL;
        capacity = *length + 1;
    }
}

int main(void)
{
    int failed = 0;
    size_t i;
    for (i = 0; i < sizeof facts / sizeof facts[0]; ++i) {
        int length = 0;
        wchar_t *text = answer(facts[i].call, &length);
        char line[2048];
        int bytes;
        if (text == NULL || length < 2 || wcslen(text) != (size_t)length || text[0] != L'"' ||
            text[length - 1] != L'"') {
            printf("FAIL: %s:%d: %s returned %d and a text that is not that many units in quotes\n",
                   __FILE__, __LINE__, facts[i].name, length);
            failed = 1;
            free(text);
            continue;
        }
        bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, line, sizeof line, NULL, NULL);
        printf("%s %s\n", facts[i].name, bytes > 0 ? line : "(not convertible)");
        free(text);
    }
    return failed;
}
