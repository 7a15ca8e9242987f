// The first getInstallSoft of a fresh process, or one of two floors, each
// making only registry calls, on the same keys, with the same buffers:
//   floor  the library's own calls (same_calls.h): for each entry
//          RegEnumKeyExW, RegOpenKeyExW, "DisplayName", "ParentKeyName"
//          only for a name the report would list, RegCloseKey;
//   five-calls  the survey's first sequence, five calls an entry:
//          RegEnumKeyExW, RegOpenKeyExW, "ParentKeyName", "DisplayName"
//          when there is no parent, RegCloseKey, for every entry.
// Timed inside the process, since Wine's start-up dominates its whole run.
//   bench-survey ours [REPORT.txt] | floor | five-calls
// Prints the call's time in nanoseconds, then what it found; ours writes
// its answer, without the quotes, as UTF-8 to REPORT.txt when given.
#include "same_calls.h"
#include "timing.h"

namespace {

// One view in five calls an entry, with the library's buffers, offers,
// order and key stamps, so that only the calls differ.
int fiveCallScan(const wchar_t* path, REGSAM access) {
    HKEY uninstall = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, access, &uninstall) != ERROR_SUCCESS) return 0;
    DWORD subKeys = 0;
    FILETIME written{};
    int names = 0;
    if (bench::stamp(uninstall, subKeys, written)) {
        wchar_t name[sysfacts::kScanBufferUnits];
        wchar_t value[sysfacts::kScanBufferUnits];
        for (DWORD index = subKeys; index-- > 0;) {
            std::memset(name, 0, sizeof name);
            DWORD length = sysfacts::kScanBufferUnits;
            if (RegEnumKeyExW(uninstall, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                continue;
            HKEY entry = nullptr;
            if (RegOpenKeyExW(uninstall, name, 0, KEY_READ, &entry) != ERROR_SUCCESS) continue;
            if (bench::readValue(entry, L"ParentKeyName", value) == 0) {
                const std::wstring_view display(value, bench::readValue(entry, L"DisplayName", value));
                if (!display.empty() && !sysfacts::contains(display, sysfacts::excludedWord)) ++names;
            }
            RegCloseKey(entry);
        }
        bench::stamp(uninstall, subKeys, written);
    }
    RegCloseKey(uninstall);
    return names;
}

int fiveCallSurvey() {
    using IsWow64 = BOOL(WINAPI*)(HANDLE, BOOL*);
    BOOL wow64 = FALSE;
    if (HMODULE kernel32 = GetModuleHandleW(L"kernel32"))
        if (auto isWow64 = reinterpret_cast<IsWow64>(
                reinterpret_cast<void*>(GetProcAddress(kernel32, "IsWow64Process"))))
            isWow64(GetCurrentProcess(), &wow64);
    int names = fiveCallScan(sysfacts::kUninstallPath, KEY_READ);
    names += wow64 ? fiveCallScan(sysfacts::kUninstallPath, KEY_READ | KEY_WOW64_64KEY)
                   : fiveCallScan(sysfacts::kWow6432NodeUninstallPath, KEY_READ);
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
        if (argc > 2 && length >= 2 && length < (1 << 16)) {
            const std::wstring report(text + 1, static_cast<std::size_t>(length) - 2);
            if (!bench::writeUtf8(argv[2], report)) return 2;
        }
        FreeLibrary(dll);
        return length >= 2 ? 0 : 1;
    }
    if (mode == L"floor" || mode == L"five-calls") {
        const long long start = bench::ticks();
        const int names = mode == L"floor" ? bench::installSoftCalls() : fiveCallSurvey();
        const long long elapsed = bench::ticks() - start;
        std::printf("%.0f names %d\n", bench::ticksToNs(elapsed), names);
        return 0;
    }
    std::fprintf(stderr, "usage: bench-survey ours [REPORT.txt] | floor | five-calls\n");
    return 2;
}
