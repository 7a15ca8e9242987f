/* sysfacts.dll: facts about the machine, each as a quoted UTF-16 text.
 *
 * Every function copies its text and a terminating NUL into buffer when
 * capacity (in wchar_t units, NUL included) has room for both, writes a lone
 * NUL when it has not, and writes nothing when buffer is null or capacity is
 * below 1. It returns the text's length without the NUL in every case, so a
 * result >= capacity means the buffer was too short: call again with
 * result + 1 units.
 */
#ifndef SYSFACTS_H
#define SYSFACTS_H

#include <stddef.h> /* wchar_t */

/* Every export is cdecl: the caller removes the arguments. */
#if defined(_WIN32)
#define SYSFACTS_CALL __cdecl
#else
#define SYSFACTS_CALL /* the native test build's hosts have one convention */
#endif

#ifdef __cplusplus
#define SYSFACTS_NOEXCEPT noexcept
extern "C" {
#else
#define SYSFACTS_NOEXCEPT
#endif

/* Installed watched programs, lowered, each followed by ", ", in the order
 * of the names as found (capitals first), e.g. "syncios, itunes 12.10, "
 * (empty between the quotes when none). */
int SYSFACTS_CALL getInstallSoft(wchar_t* buffer, int capacity) SYSFACTS_NOEXCEPT;
/* Primary screen's diagonal in inches, one decimal, e.g. "15.5". */
int SYSFACTS_CALL getScreenInch(wchar_t* buffer, int capacity) SYSFACTS_NOEXCEPT;
/* Primary screen's width*height in pixels, e.g. "1920*1080". */
int SYSFACTS_CALL getScreenPixel(wchar_t* buffer, int capacity) SYSFACTS_NOEXCEPT;
/* English name of the user's country, e.g. "United States". */
int SYSFACTS_CALL osCountry(wchar_t* buffer, int capacity) SYSFACTS_NOEXCEPT;
/* Product name and version, e.g. "Microsoft Windows 10 (10.0.19045)". */
int SYSFACTS_CALL osDetail(wchar_t* buffer, int capacity) SYSFACTS_NOEXCEPT;
/* System default UI language id in decimal, e.g. "1033". */
int SYSFACTS_CALL osLanguage(wchar_t* buffer, int capacity) SYSFACTS_NOEXCEPT;
/* Standard offset and standard name of the time zone, also during daylight
 * saving time, e.g. "GMT-05:00(Eastern Standard Time)". */
int SYSFACTS_CALL osTimezone(wchar_t* buffer, int capacity) SYSFACTS_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* SYSFACTS_H */
