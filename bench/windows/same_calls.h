// The Windows calls sysfacts.dll makes for the first answer of each export,
// in the same order and with the same arguments and buffer sizes, and
// nothing else: no texts, no sets, no guards. The load benchmark's fairest
// floor is the empty DLL making them, which leaves only the library's own
// cost in the ratio.
#pragma once

#include <windows.h>

#include "display_floor.h"
#include "software/uninstall_scan.h"
#include "software/watched_report.h"

#include <cstring>
#include <string_view>

namespace bench {

// A value read as the library reads it: into a zeroed buffer of 512 units,
// offering 512 bytes; its length up to the first NUL, 0 when the read fails.
inline std::size_t readValue(HKEY key, const wchar_t* name, wchar_t (&value)[sysfacts::kScanBufferUnits]) {
    std::memset(value, 0, sizeof value);
    DWORD type = 0, bytes = sysfacts::kValueOfferBytes;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes) != ERROR_SUCCESS)
        return 0;
    std::size_t length = 0;
    while (length < sysfacts::kScanBufferUnits && value[length] != L'\0') ++length;
    return length;
}

inline bool stamp(HKEY key, DWORD& subKeys, FILETIME& written) {
    return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, &written) == ERROR_SUCCESS;
}

// One view's walk as the library makes it on a registry that holds still:
// the key's count and time before and after, every sub-key from the last
// down enumerated, opened, its DisplayName read, its ParentKeyName only for
// a name the report would list, and closed again. Nothing is kept.
inline int scanCalls(const wchar_t* path, REGSAM access) {
    HKEY uninstall = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, access, &uninstall) != ERROR_SUCCESS) return 0;
    DWORD subKeys = 0;
    FILETIME written{};
    int listed = 0;
    if (stamp(uninstall, subKeys, written)) {
        wchar_t name[sysfacts::kScanBufferUnits];
        wchar_t value[sysfacts::kScanBufferUnits];
        for (DWORD index = subKeys; index-- > 0;) {
            std::memset(name, 0, sizeof name);
            DWORD length = sysfacts::kScanBufferUnits;
            if (RegEnumKeyExW(uninstall, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                continue;
            HKEY entry = nullptr;
            if (RegOpenKeyExW(uninstall, name, 0, KEY_READ, &entry) != ERROR_SUCCESS) continue;
            const std::wstring_view display(value, readValue(entry, L"DisplayName", value));
            if (!display.empty() && !sysfacts::contains(display, sysfacts::excludedWord) &&
                sysfacts::isReportableName(display) && readValue(entry, L"ParentKeyName", name) == 0)
                ++listed;
            RegCloseKey(entry);
        }
        stamp(uninstall, subKeys, written);
    }
    RegCloseKey(uninstall);
    return listed;
}

// getInstallSoft: IsWow64Process, then both views.
inline int installSoftCalls() {
    using IsWow64 = BOOL(WINAPI*)(HANDLE, BOOL*);
    BOOL wow64 = FALSE;
    if (HMODULE kernel32 = GetModuleHandleW(L"kernel32"))
        if (auto isWow64 = reinterpret_cast<IsWow64>(
                reinterpret_cast<void*>(GetProcAddress(kernel32, "IsWow64Process"))))
            isWow64(GetCurrentProcess(), &wow64);
    int sum = scanCalls(sysfacts::kUninstallPath, KEY_READ);
    sum += wow64 ? scanCalls(sysfacts::kUninstallPath, KEY_READ | KEY_WOW64_64KEY)
                 : scanCalls(sysfacts::kWow6432NodeUninstallPath, KEY_READ);
    return sum;
}

// osCountry (the first of the two region exports): the time zone, then the
// country into 260 units.
inline int regionCalls() {
    TIME_ZONE_INFORMATION zone = {};
    GetTimeZoneInformation(&zone);
    wchar_t country[260] = {};
    return static_cast<int>(zone.Bias) + GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SENGCOUNTRY, country, 260);
}

// osDetail (the first of the two identity exports): GetVersionExW, ntdll's
// numbers, the UI language.
inline int identityCalls() {
    OSVERSIONINFOEXW info = {};
    info.dwOSVersionInfoSize = sizeof info;
    GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info));
    DWORD major = 0, minor = 0, build = 0;
    if (HMODULE ntdll = LoadLibraryW(L"ntdll.dll")) {
        using Numbers = void(WINAPI*)(DWORD*, DWORD*, DWORD*);
        if (auto numbers = reinterpret_cast<Numbers>(
                reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetNtVersionNumbers"))))
            numbers(&major, &minor, &build);
        FreeLibrary(ntdll);
    }
    return static_cast<int>(info.dwMajorVersion + major) + GetSystemDefaultUILanguage();
}

}  // namespace bench
