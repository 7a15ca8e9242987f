// Loads sysfacts.dll and checks osDetail and osLanguage against what this
// process reads from Windows itself.
//   osinfo_check NAME MAJOR.MINOR [GETVERSIONEX-MAJOR.MINOR]
// NAME and MAJOR.MINOR are what the prefix's Windows version must give; the
// optional third argument is what GetVersionExW must report in this process,
// when it differs from the real version.
#include "harness.h"

#include <string>

namespace {

std::wstring ntVersion(std::wstring& majorMinor) {
    using Function = void(WINAPI*)(DWORD*, DWORD*, DWORD*);
    auto function = reinterpret_cast<Function>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetNtVersionNumbers")));
    DWORD major = 0, minor = 0, build = 0;
    function(&major, &minor, &build);
    majorMinor = std::to_wstring(major) + L"." + std::to_wstring(minor);
    return majorMinor + L"." + std::to_wstring(build & 0xFFFF);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::printf("usage: osinfo_check NAME MAJOR.MINOR [GETVERSIONEX-MAJOR.MINOR]\n");
        return 2;
    }
    const std::wstring expectedName = argv[1];
    const std::wstring expectedMajorMinor = argv[2];

    std::wstring majorMinor;
    const std::wstring version = ntVersion(majorMinor);
    harness::checkEqual(majorMinor, expectedMajorMinor, "the prefix runs the expected version");
    if (argc > 3) {
        OSVERSIONINFOW info{};
        info.dwOSVersionInfoSize = sizeof(info);
        GetVersionExW(&info);
        harness::checkEqual(std::to_wstring(info.dwMajorVersion) + L"." +
                                std::to_wstring(info.dwMinorVersion),
                            argv[3], "GetVersionExW reports the older version");
    }

    HMODULE dll = harness::loadSysfacts();
    harness::Export detail = harness::resolveExport(dll, "osDetail");
    harness::Export language = harness::resolveExport(dll, "osLanguage");
    if (detail == nullptr || language == nullptr) return harness::finish();

    const std::wstring expectedDetail = L"\"" + expectedName + L" (" + version + L")\"";
    harness::checkEqual(harness::callText(detail), expectedDetail, "osDetail");
    harness::checkBufferConvention(detail, expectedDetail);

    const std::wstring expectedLanguage =
        L"\"" + std::to_wstring(GetSystemDefaultUILanguage()) + L"\"";
    harness::checkEqual(harness::callText(language), expectedLanguage, "osLanguage");
    harness::checkBufferConvention(language, expectedLanguage);

    FreeLibrary(dll);
    return harness::finish();
}
