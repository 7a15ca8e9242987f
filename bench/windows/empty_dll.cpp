// The load benchmark's floor: a DLL with sysfacts.dll's seven exports that
// copy constant texts, built by the same compiler with the same flags. The
// same-calls build first makes the Windows calls the library's first answer
// of each export needs (the region and identity calls once per load, on the
// first of the two exports that share them, as the library's snapshots do).
#include <cstring>

#ifdef SYSFACTS_BENCH_SAME_CALLS
#include "same_calls.h"
namespace {
bool regionGathered = false, identityGathered = false;
int regionOnce() { return regionGathered ? 0 : (regionGathered = true, bench::regionCalls()); }
int identityOnce() { return identityGathered ? 0 : (identityGathered = true, bench::identityCalls()); }
}  // namespace
#define SAME_CALLS(calls) (static_cast<void>(calls), 0)
#else
#define SAME_CALLS(calls) 0
#endif

// The padded build carries sysfacts.dll's size in constant data; one read
// (of a 1, so it adds 0) keeps the linker from dropping it.
#ifdef SYSFACTS_BENCH_PADDED
extern const unsigned char sysfactsPadding[];
static int paddingRead() { return sysfactsPadding[0] - 1; }
#else
static int paddingRead() { return 0; }
#endif

namespace {

int copyText(const wchar_t* text, int length, wchar_t* buffer, int capacity) {
    if (buffer == nullptr || capacity < 1) return length;
    if (capacity < length + 1) {
        buffer[0] = L'\0';
        return length;
    }
    std::memcpy(buffer, text, (static_cast<std::size_t>(length) + 1) * sizeof(wchar_t));
    return length;
}

template <std::size_t N>
int copyConstant(const wchar_t (&text)[N], wchar_t* buffer, int capacity) {
    return copyText(text, static_cast<int>(N - 1), buffer, capacity);
}

}  // namespace

extern "C" {
int __cdecl getInstallSoft(wchar_t* b, int c) {
    return SAME_CALLS(bench::installSoftCalls()) + copyConstant(L"\"\"", b, c) + paddingRead();
}
int __cdecl getScreenInch(wchar_t* b, int c) {
    return SAME_CALLS(bench::inchFloor(b, c)) + copyConstant(L"\"15.5\"", b, c);
}
int __cdecl getScreenPixel(wchar_t* b, int c) {
    return SAME_CALLS(bench::pixelFloor(b, c)) + copyConstant(L"\"1024*768\"", b, c);
}
int __cdecl osCountry(wchar_t* b, int c) { return SAME_CALLS(regionOnce()) + copyConstant(L"\"United States\"", b, c); }
int __cdecl osDetail(wchar_t* b, int c) {
    return SAME_CALLS(identityOnce()) + copyConstant(L"\"Microsoft Windows 7 (6.1.7601)\"", b, c);
}
int __cdecl osLanguage(wchar_t* b, int c) { return SAME_CALLS(identityOnce()) + copyConstant(L"\"1033\"", b, c); }
int __cdecl osTimezone(wchar_t* b, int c) {
    return SAME_CALLS(regionOnce()) + copyConstant(L"\"GMT-00:00(Greenwich Standard Time)\"", b, c);
}
}
