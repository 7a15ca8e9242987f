// Loads sysfacts.dll and checks osDetail and osLanguage against what this
// process reads from Windows itself.
//   osinfo_check NAME MAJOR.MINOR [GETVERSIONEX-MAJOR.MINOR]
// NAME and MAJOR.MINOR are what the prefix's Windows version must give; the
// optional third argument is what GetVersionExW must report in this process,
// when it differs from the real version.
#include "harness.h"

#include <string>

namespace {

// Returns "major.minor.build" and leaves "major.minor" in majorMinor, so one reading serves both
// the check of the argument and the text expected of osDetail.
std::wstring ntVersion(std::wstring& majorMinor) {
    using Function = void(WINAPI*)(DWORD*, DWORD*, DWORD*);
    // ntdll.dll is already mapped into a Windows process, so GetModuleHandleW is enough and
    // nothing has to be freed. Unlike GetVersionExW, this call is not subject to the compatibility
    // rules that report an older version to some programs.
    auto function = reinterpret_cast<Function>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetNtVersionNumbers")));
    DWORD major = 0, minor = 0, build = 0;
    function(&major, &minor, &build);
    majorMinor = std::to_wstring(major) + L"." + std::to_wstring(minor);
    // The high bits of the build carry flags, so only the low 16 are kept: 0xF0004A65 gives
    // 0x4A65, which is 19045.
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
    ok(majorMinor == expectedMajorMinor, "the prefix runs %s, not the expected version %s",
       harness::shown(majorMinor).c_str(), harness::shown(expectedMajorMinor).c_str());
    if (argc > 3) {
        OSVERSIONINFOW info{};
        // GetVersionExW tells the structure's version by this size and fails if it is not set
        // beforehand.
        info.dwOSVersionInfoSize = sizeof(info);
        GetVersionExW(&info);
        const std::wstring reported = std::to_wstring(info.dwMajorVersion) + L"." + std::to_wstring(info.dwMinorVersion);
        ok(reported == argv[3], "GetVersionExW reports %s, not the older version %s", harness::shown(reported).c_str(),
           harness::shown(argv[3]).c_str());
    }

    HMODULE dll = harness::loadSysfacts();
    harness::Export detail = harness::resolveExport(dll, "osDetail");
    harness::Export language = harness::resolveExport(dll, "osLanguage");
    if (detail == nullptr || language == nullptr) return finish();

    // The quotes are part of the answer: "Windows 10" and 10.0.19045 make "Windows 10
    // (10.0.19045)", quotes included.
    const std::wstring expectedDetail = L"\"" + expectedName + L" (" + version + L")\"";
    const std::wstring detailText = harness::callText(detail);
    ok(detailText == expectedDetail, "osDetail: got %s, expected %s", harness::shown(detailText).c_str(),
       harness::shown(expectedDetail).c_str());
    harness::checkBufferConvention(detail, expectedDetail);

    // The language identifier is written in decimal, so 0x0409 is expected as "1033".
    const std::wstring expectedLanguage =
        L"\"" + std::to_wstring(GetSystemDefaultUILanguage()) + L"\"";
    const std::wstring languageText = harness::callText(language);
    ok(languageText == expectedLanguage, "osLanguage: got %s, expected %s", harness::shown(languageText).c_str(),
       harness::shown(expectedLanguage).c_str());
    harness::checkBufferConvention(language, expectedLanguage);

    // detail and language point into the DLL, so it is unloaded only after their last call.
    FreeLibrary(dll);
    return finish();
}
