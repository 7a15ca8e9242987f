// The Windows calls sysfacts.dll makes for the first answer of each export,
// in the same order and with the same arguments and buffer sizes, and
// nothing else: no texts, no sets, no guards. The load benchmark's fairest
// floor is the empty DLL making them, which leaves only the library's own
// cost in the ratio.
#pragma once

#include <windows.h>

#include "display_floor.h"
#include "software/uninstall_scan.h"

namespace bench {

inline int valueUnits(HKEY key, const wchar_t* name) {
    wchar_t value[sysfacts::kScanBufferUnits] = {};
    DWORD type = 0, bytes = sysfacts::kValueOfferBytes;
    return RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes) == ERROR_SUCCESS
               ? static_cast<int>(bytes)
               : 0;
}

// One view's walk: every sub-key opened, its ParentKeyName and, without
// one, its DisplayName read, and closed again.
inline int scanCalls(const wchar_t* path, REGSAM access) {
    HKEY uninstall = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, access, &uninstall) != ERROR_SUCCESS) return 0;
    DWORD subKeys = 0;
    int sum = 0;
    if (RegQueryInfoKeyW(uninstall, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
        for (DWORD index = 0; index < subKeys; ++index) {
            wchar_t name[sysfacts::kScanBufferUnits] = {};
            DWORD length = sysfacts::kScanBufferUnits;
            if (RegEnumKeyExW(uninstall, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                continue;
            HKEY entry = nullptr;
            if (RegOpenKeyExW(uninstall, name, 0, KEY_READ, &entry) != ERROR_SUCCESS) continue;
            if (valueUnits(entry, L"ParentKeyName") <= 2) sum += valueUnits(entry, L"DisplayName");
            RegCloseKey(entry);
        }
    }
    RegCloseKey(uninstall);
    return sum;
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
