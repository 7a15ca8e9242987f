// Shared by the Windows benchmark programs: the performance counter, the
// median, loading the DLLs under test and a floor that copies a text the
// way an export's convention asks.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "exports/export_list.h"

namespace bench {

using Export = int(__cdecl*)(wchar_t*, int);

// In ordinal order, from the library's one list.
#define BENCH_EXPORT_NAME(name, ordinal) #name,
constexpr const char* kExportNames[] = {SYSFACTS_EXPORT_LIST(BENCH_EXPORT_NAME)};
#undef BENCH_EXPORT_NAME

inline long long ticks() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

inline double ticksToNs(long long t) {
    static const double perTick = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return 1e9 / static_cast<double>(frequency.QuadPart);
    }();
    return static_cast<double>(t) * perTick;
}

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline std::wstring ownDirectory() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path, length);
    return dir.substr(0, dir.find_last_of(L"\\/") + 1);
}

// A DLL beside the program, by full path; ends the program when it is missing.
inline HMODULE load(const std::wstring& path) {
    HMODULE dll = LoadLibraryW(path.c_str());
    if (dll == nullptr) {
        std::fprintf(stderr, "bench: cannot load %ls (error %lu)\n", path.c_str(), GetLastError());
        std::exit(2);
    }
    return dll;
}

inline Export exportOf(HMODULE dll, const char* name) {
    FARPROC address = GetProcAddress(dll, name);
    if (address == nullptr) {
        std::fprintf(stderr, "bench: export %s missing\n", name);
        std::exit(2);
    }
    Export function;
    std::memcpy(&function, &address, sizeof function);
    return function;
}

// The text a floor copies: what the export under test answered.
struct FloorText {
    wchar_t units[4096];
    int length;
};
inline FloorText floorText;

// The least any export can do: the buffer convention over a static text.
// Out of line and called through a pointer, as an export is.
__attribute__((noinline)) inline int __cdecl floorExport(wchar_t* buffer, int capacity) {
    const FloorText& text = floorText;
    if (buffer == nullptr || capacity < 1) return text.length;
    if (capacity < text.length + 1) {
        buffer[0] = L'\0';
        return text.length;
    }
    std::memcpy(buffer, text.units, (static_cast<std::size_t>(text.length) + 1) * sizeof(wchar_t));
    return text.length;
}

// text as UTF-8 into a new file at path.
inline bool writeUtf8(const wchar_t* path, const std::wstring& text) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                          nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &utf8[0], bytes, nullptr, nullptr);
    FILE* file = _wfopen(path, L"wb");
    if (file == nullptr) {
        std::fprintf(stderr, "bench: cannot write %ls\n", path);
        return false;
    }
    const bool written = std::fwrite(utf8.data(), 1, utf8.size(), file) == utf8.size();
    return std::fclose(file) == 0 && written;
}

// Keeps the optimiser from dropping a result.
inline volatile int sink;
inline void keep(int value) { sink = value; }

}  // namespace bench
