/* A sysfacts.dll whose answers break the rules in the ways a binding must
 * survive, one way per export:
 *   osDetail        empty: the two quotes alone
 *   osLanguage      grows between calls: 600 units to a buffer shorter
 *                   than that, 1,500 to a longer one (more than twice 600:
 *                   the buffer asked with next does not hold it either);
 *                   by the buffer, not a count, so other callers of it
 *                   change nothing
 *   osCountry       without its quotes
 *   osTimezone      too long: 2^31 - 2 units, the most an int capacity can
 *                   hold with its NUL
 *   getInstallSoft  long: 4,002 units
 *   getScreenPixel  grows on every call, never fitting the buffer it got
 *   getScreenInch   missing (an older or a foreign DLL)
 * Each writes as the library does: the text and its NUL when they fit, else
 * a NUL alone when there is room for one. */
#include <string.h>
#include <wchar.h>

/* quote, length - 2 copies of fill, quote (or no quotes) */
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

__declspec(dllexport) int osDetail(wchar_t *b, int c) { return copy(b, c, L"\"\""); }
__declspec(dllexport) int osLanguage(wchar_t *b, int c)
{
    return answer(b, c, c < 600 ? 600 : 1500, L'7', 1);
}
__declspec(dllexport) int osCountry(wchar_t *b, int c) { return copy(b, c, L"Freedonia"); }
__declspec(dllexport) int osTimezone(wchar_t *b, int c) { return answer(b, c, 0x7FFFFFFE, L'z', 1); }
__declspec(dllexport) int getInstallSoft(wchar_t *b, int c) { return answer(b, c, 4002, L'x', 1); }
__declspec(dllexport) int getScreenPixel(wchar_t *b, int c)
{
    /* Always a little more than the room given. */
    return answer(b, c, c < 0x40000000 ? c + 10 : c, L'9', 1);
}
