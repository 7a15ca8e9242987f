/* A sysfacts.dll that misbehaves in the ways the wrapper must survive. By
 * default: getScreenPixel grows between two calls (100 units, then 150), the
 * survey is 4,002 units long, osCountry is empty on its first call, osDetail
 * is empty, getScreenInch has no quotes, osLanguage gives a negative length,
 * and osTimezone is missing.
 * fakeCalls(name) counts the calls each export got; fakeSet(name, mode)
 * gives an export another behaviour (the modes below) and zeroes its count. */
#include <limits.h>
#include <string.h>
#include <wchar.h>

enum { kPixel, kInch, kSoft, kCountry, kDetail, kLanguage, kCount };
static const char *const names[kCount] = {"getScreenPixel", "getScreenInch", "getInstallSoft", "osCountry",
                                          "osDetail", "osLanguage"};
static volatile long calls[kCount];

enum {
    kDefault,
    kAlwaysShort,    /* every answer one unit longer than the buffer */
    kMaxLength,      /* the length INT_MAX */
    kPastArrays,     /* a length no .NET array can hold */
    kChurned,        /* the first answer one the library did not keep, then a settled one */
    kSteady,         /* the same short text on every call */
    kHuge,           /* a length whose buffer a 32-bit process cannot have */
};
static volatile long modes[kCount];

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

static int find(const char *name)
{
    for (int i = 0; i < kCount; i++) if (strcmp(name, names[i]) == 0) return i;
    return -1;
}
__declspec(dllexport) int fakeCalls(const char *name)
{
    const int i = find(name);
    return i < 0 ? -1 : (int)calls[i];
}
__declspec(dllexport) int fakeSet(const char *name, int mode)
{
    const int i = find(name);
    if (i < 0) return -1;
    modes[i] = mode;
    calls[i] = 0;
    return 0;
}

/* An export in another mode than its default; -1 when it is in its default. */
static int other(int i, wchar_t *b, int c)
{
    const long call = ++calls[i];
    switch (modes[i]) {
    case kAlwaysShort: if (b != NULL && c > 0) b[0] = 0; return c < 1 ? 100 : (c == INT_MAX ? INT_MAX : c + 1);
    case kMaxLength: if (b != NULL && c > 0) b[0] = 0; return INT_MAX;
    case kPastArrays: if (b != NULL && c > 0) b[0] = 0; return INT_MAX - 8;
    case kChurned: return copy(b, c, call == 1 ? L"\"churned, \"" : L"\"churned, settled, \"");
    case kSteady: return copy(b, c, L"\"steady\"");
    case kHuge: if (b != NULL && c > 0) b[0] = 0; return 1 << 30;
    default: --calls[i]; return -1;
    }
}
#define OTHER(i) do { if (modes[i] != kDefault) return other(i, b, c); } while (0)

__declspec(dllexport) int getScreenPixel(wchar_t *b, int c)
{
    OTHER(kPixel);
    return answer(b, c, ++calls[kPixel] == 1 ? 100 : 150, L'9', 1);
}
__declspec(dllexport) int getScreenInch(wchar_t *b, int c) { OTHER(kInch); ++calls[kInch]; return copy(b, c, L"13.3"); }
__declspec(dllexport) int getInstallSoft(wchar_t *b, int c) { OTHER(kSoft); ++calls[kSoft]; return answer(b, c, 4002, L'x', 1); }
__declspec(dllexport) int osCountry(wchar_t *b, int c)
{
    OTHER(kCountry);
    return copy(b, c, ++calls[kCountry] == 1 ? L"\"\"" : L"\"Freedonia\"");
}
__declspec(dllexport) int osDetail(wchar_t *b, int c) { OTHER(kDetail); ++calls[kDetail]; return copy(b, c, L"\"\""); }
__declspec(dllexport) int osLanguage(wchar_t *b, int c) { OTHER(kLanguage); (void)b; (void)c; ++calls[kLanguage]; return -5; }
