// Reads the version resources back from the sysfacts.dll and the
// sysfacts-probe.exe beside this program, as Explorer's Details tab and
// installers do.
//   version_check MAJOR.MINOR.PATCH
#include "harness.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

void checkAt(bool ok, int line, const std::string& what) {
    harness::check(ok, (std::string(__FILE__) + ":" + std::to_string(line) + ": " + what).c_str());
}

// The string of the U.S. English, Unicode table; null when it is missing.
const wchar_t* versionString(std::vector<BYTE>& data, const wchar_t* name) {
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
    void* value = nullptr;
    UINT units = 0;
    if (!VerQueryValueW(data.data(), path.c_str(), &value, &units) || value == nullptr) return nullptr;
    return static_cast<const wchar_t*>(value);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    unsigned major = 0, minor = 0, patch = 0;
    if (argc != 2 || std::swscanf(argv[1], L"%u.%u.%u", &major, &minor, &patch) != 3) {
        std::printf("usage: version_check MAJOR.MINOR.PATCH\n");
        return 2;
    }
    const std::wstring version = argv[1];
    const struct {
        const wchar_t* file;
        DWORD type;
        const wchar_t* internal;
    } images[] = {{L"sysfacts.dll", VFT_DLL, L"sysfacts"}, {L"sysfacts-probe.exe", VFT_APP, L"sysfacts-probe"}};
    for (const auto& image : images) {
        const std::string file = harness::utf8(image.file);
        const std::wstring path = harness::ownDirectory() + image.file;
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        checkAt(size > 0, __LINE__, file + " has a version resource (GetFileVersionInfoSizeW)");
        if (size == 0) continue;
        std::vector<BYTE> data(size);
        checkAt(GetFileVersionInfoW(path.c_str(), 0, size, data.data()) != 0, __LINE__,
                file + ": GetFileVersionInfoW reads it");

        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT fixedSize = 0;
        checkAt(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) &&
                    fixed != nullptr && fixedSize >= sizeof(VS_FIXEDFILEINFO),
                __LINE__, file + ": the resource has a VS_FIXEDFILEINFO");
        if (fixed == nullptr) continue;
        checkAt(fixed->dwSignature == 0xFEEF04BD, __LINE__, file + ": VS_FIXEDFILEINFO signature");
        checkAt(fixed->dwFileType == image.type, __LINE__,
                file + ": the file type is " + (image.type == VFT_DLL ? "VFT_DLL" : "VFT_APP") + ", not " +
                    std::to_string(fixed->dwFileType));
        const struct {
            const char* field;
            DWORD ms, ls;
        } numbers[] = {{"file version", fixed->dwFileVersionMS, fixed->dwFileVersionLS},
                       {"product version", fixed->dwProductVersionMS, fixed->dwProductVersionLS}};
        for (const auto& n : numbers) {
            char got[64];
            std::snprintf(got, sizeof got, "%lu.%lu.%lu.%lu", n.ms >> 16, n.ms & 0xFFFF, n.ls >> 16, n.ls & 0xFFFF);
            checkAt(HIWORD(n.ms) == major && LOWORD(n.ms) == minor && HIWORD(n.ls) == patch && LOWORD(n.ls) == 0,
                    __LINE__, file + ": the fixed " + n.field + " is the project's version, not " + got);
        }

        const struct {
            const wchar_t* name;
            const wchar_t* expected;  // null: only present and non-empty
        } strings[] = {
            {L"ProductName", L"sysfacts"},     {L"OriginalFilename", image.file},
            {L"InternalName", image.internal}, {L"FileVersion", version.c_str()},
            {L"ProductVersion", version.c_str()}, {L"FileDescription", nullptr},
        };
        for (const auto& s : strings) {
            const wchar_t* value = versionString(data, s.name);
            const std::string row = file + ": the string " + harness::utf8(s.name);
            checkAt(value != nullptr && *value != L'\0', __LINE__, row + " is present");
            if (value != nullptr && s.expected != nullptr)
                checkAt(std::wstring(value) == s.expected, __LINE__,
                        row + " is \"" + harness::utf8(s.expected) + "\", not \"" + harness::utf8(value) + "\"");
        }
        checkAt(versionString(data, L"CompanyName") == nullptr, __LINE__, file + ": there is no CompanyName");
    }
    return harness::finish();
}
