// The C runtime functions the ARM64 image carries itself (see runtime.h).
// Built with -ffreestanding -fno-builtin, so the loops below stay loops and
// are not turned back into calls to the functions they define.
#include "platform/arm64/runtime.h"

#include <stdint.h>

namespace {

// Unaligned 8-byte access is allowed on normal memory on ARM64; may_alias
// keeps the compiler from assuming the bytes have no other type.
typedef uint64_t __attribute__((may_alias, aligned(1))) Word;

// The library registers one destructor per kept heap text, at load.
constexpr int kAtExitSlots = 32;
void (*atExitTable[kAtExitSlots])(void);
int atExitCount = 0;
bool atExitClosed = false;

}  // namespace

extern "C" {

void* memcpy(void* destination, const void* source, size_t bytes) {
    unsigned char* to = static_cast<unsigned char*>(destination);
    const unsigned char* from = static_cast<const unsigned char*>(source);
    for (; bytes >= sizeof(Word); bytes -= sizeof(Word), to += sizeof(Word), from += sizeof(Word))
        *reinterpret_cast<Word*>(to) = *reinterpret_cast<const Word*>(from);
    while (bytes-- != 0) *to++ = *from++;
    return destination;
}

void* memmove(void* destination, const void* source, size_t bytes) {
    unsigned char* to = static_cast<unsigned char*>(destination);
    const unsigned char* from = static_cast<const unsigned char*>(source);
    if (reinterpret_cast<uintptr_t>(to) - reinterpret_cast<uintptr_t>(from) >= bytes)
        return memcpy(destination, source, bytes);  // no overlap that a forward copy harms
    while (bytes-- != 0) to[bytes] = from[bytes];
    return destination;
}

void* memset(void* destination, int value, size_t bytes) {
    unsigned char* to = static_cast<unsigned char*>(destination);
    while (bytes-- != 0) *to++ = static_cast<unsigned char>(value);
    return destination;
}

int memcmp(const void* left, const void* right, size_t bytes) {
    const unsigned char* a = static_cast<const unsigned char*>(left);
    const unsigned char* b = static_cast<const unsigned char*>(right);
    for (; bytes != 0; --bytes, ++a, ++b)
        if (*a != *b) return *a < *b ? -1 : 1;
    return 0;
}

size_t wcslen(const wchar_t* text) {
    const wchar_t* end = text;
    while (*end != L'\0') ++end;
    return static_cast<size_t>(end - text);
}

// The compiler computes sqrt inline and calls this only when the result is
// NaN, to set errno; the library reads no errno.
double sqrt(double value) {
    double result;
    __asm__("fsqrt %d0, %d1" : "=w"(result) : "w"(value));
    return result;
}

// Registrations happen while the loader runs the image's static
// constructors, one thread under the loader lock, so the table needs no
// lock of its own.
int atexit(void (*function)(void)) {
    if (atExitClosed || atExitCount == kAtExitSlots) return -1;
    atExitTable[atExitCount++] = function;
    return 0;
}

void sysfactsRunAtExit(void) {
    atExitClosed = true;
    while (atExitCount > 0) atExitTable[--atExitCount]();
}

}  // extern "C"
