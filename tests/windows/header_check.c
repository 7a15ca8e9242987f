/* Builds only if include/sysfacts.h is valid C and declares the seven
 * exports with the documented form. */
#include "sysfacts.h"

#include "exports/export_list.h"

typedef int(__cdecl *sysfacts_export)(wchar_t *buffer, int capacity);

#define SYSFACTS_HEADER_CHECK_ENTRY(name, ordinal) name,
static const sysfacts_export exports[] = {SYSFACTS_EXPORT_LIST(SYSFACTS_HEADER_CHECK_ENTRY)};

/* The exports the header declares, counted. */
int sysfacts_header_check(void) {
    int declared = 0;
    for (unsigned i = 0; i < sizeof exports / sizeof exports[0]; ++i) declared += exports[i] != 0;
    return declared;
}
