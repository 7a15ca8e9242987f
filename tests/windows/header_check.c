/* Builds only if include/sysfacts.h is valid C and declares the seven
 * exports with the documented form. */
#include "sysfacts.h"

typedef int(__cdecl *sysfacts_export)(wchar_t *buffer, int capacity);

static const sysfacts_export exports[] = {getInstallSoft, getScreenInch, getScreenPixel, osCountry,
                                          osDetail,       osLanguage,    osTimezone};

int sysfacts_header_check(void) { return (int)(sizeof exports / sizeof exports[0]); }
