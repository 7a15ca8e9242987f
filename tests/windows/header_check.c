/* Builds only if include/sysfacts.h is valid C and declares the seven
 * exports with the documented form. */
#include "sysfacts.h"

#include "exports/export_list.h"

typedef int(__cdecl *sysfacts_export)(wchar_t *buffer, int capacity);

#define SYSFACTS_HEADER_CHECK_ENTRY(name, ordinal) name,
static const sysfacts_export exports[] = {SYSFACTS_EXPORT_LIST(SYSFACTS_HEADER_CHECK_ENTRY)};

int sysfacts_header_check(void) { return (int)(sizeof exports / sizeof exports[0]); }
