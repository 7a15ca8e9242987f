// The few C runtime functions the ARM64 image carries itself. It links no C
// runtime (Debian has no aarch64 MinGW-w64 one), yet the compiler still
// emits calls to these: block copies and fills, the comparisons and lengths
// of the standard headers' inline code, sqrt's call on its NaN path, and
// atexit for the destructors of the library's statics.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

void* memcpy(void* destination, const void* source, size_t bytes);
void* memmove(void* destination, const void* source, size_t bytes);
void* memset(void* destination, int value, size_t bytes);
int memcmp(const void* left, const void* right, size_t bytes);
size_t wcslen(const wchar_t* text);
double sqrt(double value);
int atexit(void (*function)(void));

// Runs what atexit registered, the latest first, once; what registers
// afterwards is refused. Called by the image's entry point at unload.
void sysfactsRunAtExit(void);

#ifdef __cplusplus
}
#endif
