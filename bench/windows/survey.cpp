// The first getInstallSoft of a fresh process, or the floor: only the
// registry calls the survey makes, on the same keys, with the same buffers.
// Timed inside the process, since Wine's start-up dominates its whole run.
//   bench-survey ours|floor
// Prints the call's time in nanoseconds, then what it found.
#include "timing.h"

namespace {

const wchar_t* const kUninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const wchar_t* const kWow6432Node = L"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, BOOL*);

int scanFloor(const wchar_t* path, REGSAM access) {
    HKEY uninstall = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, access, &uninstall) != ERROR_SUCCESS) return 0;
    DWORD subKeys = 0;
    if (RegQueryInfoKeyW(uninstall, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
        RegCloseKey(uninstall);
        return 0;
    }
    int names = 0;
    wchar_t name[512];
    wchar_t value[512];
    for (DWORD index = 0; index < subKeys; ++index) {
        DWORD nameLength = 512;
        if (RegEnumKeyExW(uninstall, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            continue;
        HKEY entry = nullptr;
        if (RegOpenKeyExW(uninstall, name, 0, KEY_READ, &entry) != ERROR_SUCCESS) continue;
        DWORD bytes = 512;
        value[0] = L'\0';
        const bool parent = RegQueryValueExW(entry, L"ParentKeyName", nullptr, nullptr,
                                             reinterpret_cast<BYTE*>(value), &bytes) == ERROR_SUCCESS &&
                            value[0] != L'\0';
        if (!parent) {
            bytes = 512;
            if (RegQueryValueExW(entry, L"DisplayName", nullptr, nullptr, reinterpret_cast<BYTE*>(value),
                                 &bytes) == ERROR_SUCCESS)
                ++names;
        }
        RegCloseKey(entry);
    }
    RegCloseKey(uninstall);
    return names;
}

int surveyFloor() {
    BOOL wow64 = FALSE;
    FARPROC address = GetProcAddress(GetModuleHandleW(L"kernel32"), "IsWow64Process");
    if (address != nullptr) {
        IsWow64ProcessFunction isWow64;
        std::memcpy(&isWow64, &address, sizeof isWow64);
        isWow64(GetCurrentProcess(), &wow64);
    }
    int names = scanFloor(kUninstall, KEY_READ);
    names += wow64 ? scanFloor(kUninstall, KEY_READ | KEY_WOW64_64KEY) : scanFloor(kWow6432Node, KEY_READ);
    return names;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"ours") {
        HMODULE dll = bench::load(bench::ownDirectory() + L"sysfacts.dll");
        const bench::Export getInstallSoft = bench::exportOf(dll, "getInstallSoft");
        static wchar_t text[1 << 16];
        const long long start = bench::ticks();
        const int length = getInstallSoft(text, 1 << 16);
        const long long elapsed = bench::ticks() - start;
        std::printf("%.0f length %d\n", bench::ticksToNs(elapsed), length);
        FreeLibrary(dll);
        return length >= 2 ? 0 : 1;
    }
    if (mode == L"floor") {
        const long long start = bench::ticks();
        const int names = surveyFloor();
        const long long elapsed = bench::ticks() - start;
        std::printf("%.0f names %d\n", bench::ticksToNs(elapsed), names);
        return 0;
    }
    std::fprintf(stderr, "usage: bench-survey ours|floor\n");
    return 2;
}
