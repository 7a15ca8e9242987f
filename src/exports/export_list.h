/* The seven exports of sysfacts.dll with their ordinals, for every program
 * that names them (the probe, the test programs, the benchmarks):
 * X(name, ordinal) once per export, in ordinal order. A native test holds
 * this list against sysfacts.def, the export table the DLL is linked with,
 * which the image check reads too. Valid C and C++. */
#ifndef SYSFACTS_EXPORTS_EXPORT_LIST_H
#define SYSFACTS_EXPORTS_EXPORT_LIST_H

#define SYSFACTS_EXPORT_LIST(X) \
    X(getInstallSoft, 1)        \
    X(getScreenInch, 2)         \
    X(getScreenPixel, 3)        \
    X(osCountry, 4)             \
    X(osDetail, 5)              \
    X(osLanguage, 6)            \
    X(osTimezone, 7)

#endif
