/* A sysfacts.dll that misbehaves in the ways the wrapper must survive:
 * getScreenPixel grows between two calls (100 units, then 150), the survey is
 * 4,002 units long, osCountry is empty on its first call, osDetail is empty,
 * getScreenInch has no quotes, osLanguage gives a negative length, and
 * osTimezone is missing.
 * fakeCalls(name) counts the calls each export got. */
#include <string.h>
#include <wchar.h>

enum { kPixel, kInch, kSoft, kCountry, kDetail, kLanguage, kCount };
static const char *const names[kCount] = {"getScreenPixel", "getScreenInch", "getInstallSoft", "osCountry",
                                          "osDetail", "osLanguage"};
static volatile long calls[kCount];

/* The text "quote, length - 2 copies of fill, quote", or unquoted. */
static int answer(wchar_t *buffer, int capacity, int length, wchar_t fill, int quoted)
{
    if (buffer == NULL || capacity < 1) return length;
    if (capacity < length + 1) { buffer[0] = 0; return length; }
    for (int i = 0; i < length; i++) buffer[i] = fill;
    if (quoted) buffer[0] = buffer[length - 1] = L'"';
    buffer[length] = 0;
    return length;
}
static int copy(wchar_t *buffer, int capacity, const wchar_t *text)
{
    const int length = (int)wcslen(text);
    if (buffer == NULL || capacity < 1) return length;
    if (capacity < length + 1) { buffer[0] = 0; return length; }
    memcpy(buffer, text, (length + 1) * sizeof *text);
    return length;
}

__declspec(dllexport) int fakeCalls(const char *name)
{
    for (int i = 0; i < kCount; i++) if (strcmp(name, names[i]) == 0) return (int)calls[i];
    return -1;
}
__declspec(dllexport) int getScreenPixel(wchar_t *b, int c) { return answer(b, c, ++calls[kPixel] == 1 ? 100 : 150, L'9', 1); }
__declspec(dllexport) int getScreenInch(wchar_t *b, int c) { ++calls[kInch]; return copy(b, c, L"13.3"); }
__declspec(dllexport) int getInstallSoft(wchar_t *b, int c) { ++calls[kSoft]; return answer(b, c, 4002, L'x', 1); }
__declspec(dllexport) int osCountry(wchar_t *b, int c) { return copy(b, c, ++calls[kCountry] == 1 ? L"\"\"" : L"\"Freedonia\""); }
__declspec(dllexport) int osDetail(wchar_t *b, int c) { ++calls[kDetail]; return copy(b, c, L"\"\""); }
__declspec(dllexport) int osLanguage(wchar_t *b, int c) { (void)b; (void)c; ++calls[kLanguage]; return -5; }
