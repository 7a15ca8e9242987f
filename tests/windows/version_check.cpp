// Reads the version resources back from the sysfacts.dll and the
// sysfacts-probe.exe beside this program, as Explorer's Details tab and
// installers do.
//   version_check MAJOR.MINOR.PATCH
#include "harness.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The string of the U.S. English, Unicode table; null when it is missing.
const wchar_t* versionString(std::vector<BYTE>& data, const wchar_t* name) {
    // The eight hex digits are language 0x0409 followed by code page 0x04B0 (1200, UTF-16), so a
    // string filed under any other pair counts as missing.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
    void* value = nullptr;
    UINT units = 0;
    if (!VerQueryValueW(data.data(), path.c_str(), &value, &units) || value == nullptr) return nullptr;
    // The result points into data, so it is good only while the caller keeps that vector alive and
    // unresized.
    return static_cast<const wchar_t*>(value);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    unsigned major = 0, minor = 0, patch = 0;
    // swscanf returns the number of fields converted: "1.2" gives 2 and ends in the usage text
    // with exit code 2, before either image is looked at.
    if (argc != 2 || std::swscanf(argv[1], L"%u.%u.%u", &major, &minor, &patch) != 3) {
        std::printf("usage: version_check MAJOR.MINOR.PATCH\n");
        return 2;
    }
    // The argument is also kept as typed, because FileVersion and ProductVersion are compared as
    // text: for 1.2.3 they must read "1.2.3", without the fourth number that the fixed fields
    // carry.
    const std::wstring version = argv[1];
    const struct {
        const wchar_t* file;
        DWORD type;
        const wchar_t* internal;
    } images[] = {{L"sysfacts.dll", VFT_DLL, L"sysfacts"}, {L"sysfacts-probe.exe", VFT_APP, L"sysfacts-probe"}};
    for (const auto& image : images) {
        const std::string file = harness::utf8(image.file);
        harness::ContextScope context("%s", file.c_str());
        const std::wstring path = harness::ownDirectory() + image.file;
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        ok(size > 0, "no version resource (GetFileVersionInfoSizeW, error %lu)", GetLastError());
        // Without a size there is nothing to read, but the loop goes on so that the other image
        // still gets its checks.
        if (size == 0) continue;
        std::vector<BYTE> data(size);
        ok(GetFileVersionInfoW(path.c_str(), 0, size, data.data()) != 0, "GetFileVersionInfoW cannot read it (error %lu)",
           GetLastError());

        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT fixedSize = 0;
        // The sub-block "\" is the root, which holds the language-independent numbers; fixed
        // points into data and is not freed by itself.
        ok(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) && fixed != nullptr &&
               fixedSize >= sizeof(VS_FIXEDFILEINFO),
           "the resource has no VS_FIXEDFILEINFO (%u bytes)", fixedSize);
        if (fixed == nullptr) continue;
        ok(fixed->dwSignature == 0xFEEF04BD, "VS_FIXEDFILEINFO's signature is 0x%08lX", fixed->dwSignature);
        ok(fixed->dwFileType == image.type, "the file type is %lu, not %s", fixed->dwFileType,
           image.type == VFT_DLL ? "VFT_DLL" : "VFT_APP");
        const struct {
            const char* field;
            DWORD ms, ls;
        } numbers[] = {{"file version", fixed->dwFileVersionMS, fixed->dwFileVersionLS},
                       {"product version", fixed->dwProductVersionMS, fixed->dwProductVersionLS}};
        for (const auto& n : numbers) {
            // Each version is four 16-bit words in two DWORDs: 1.2.3 must be stored as ms
            // 0x00010002 and ls 0x00030000, the last word being zero.
            ok(HIWORD(n.ms) == major && LOWORD(n.ms) == minor && HIWORD(n.ls) == patch && LOWORD(n.ls) == 0,
               "the fixed %s is %lu.%lu.%lu.%lu, not the project's version %u.%u.%u.0", n.field, n.ms >> 16,
               n.ms & 0xFFFF, n.ls >> 16, n.ls & 0xFFFF, major, minor, patch);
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
            harness::ContextScope row("the string %s", harness::utf8(s.name).c_str());
            ok(value != nullptr && *value != L'\0', "missing or empty");
            // A null value has already failed above and must not reach the wstring constructor;
            // FileDescription has no expected text, so the presence test is all it gets.
            if (value != nullptr && s.expected != nullptr)
                ok(std::wstring(value) == s.expected, "got %s, expected %s", harness::shown(value).c_str(),
                   harness::shown(s.expected).c_str());
        }
        ok(versionString(data, L"CompanyName") == nullptr, "a CompanyName is there");
    }
    return finish();
}
