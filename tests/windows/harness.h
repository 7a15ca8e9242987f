// Shared by the Windows test programs: loading sysfacts.dll the way a host
// does, calling its exports, and counting checks.
#pragma once

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace harness {

using Export = int(__cdecl*)(wchar_t*, int);

struct ExportName {
    const char* name;
    WORD ordinal;
};

constexpr ExportName kExports[] = {
    {"getInstallSoft", 1}, {"getScreenInch", 2}, {"getScreenPixel", 3}, {"osCountry", 4},
    {"osDetail", 5},       {"osLanguage", 6},    {"osTimezone", 7},
};

inline int& failures() {
    static int count = 0;
    return count;
}
inline int& passes() {
    static int count = 0;
    return count;
}

inline std::string utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], size, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

inline void check(bool ok, const char* what) {
    if (ok) {
        ++passes();
    } else {
        ++failures();
        std::printf("FAIL: %s\n", what);
    }
}

inline void checkEqual(const std::wstring& actual, const std::wstring& expected, const char* what) {
    check(actual == expected, what);
    if (actual != expected)
        std::printf("  actual:   %s\n  expected: %s\n", utf8(actual).c_str(), utf8(expected).c_str());
}

inline void checkEqual(long long actual, long long expected, const char* what) {
    check(actual == expected, what);
    if (actual != expected) std::printf("  actual: %lld, expected: %lld\n", actual, expected);
}

// Prints the closing line and gives the program's exit code.
inline int finish() {
    std::printf("%d passed, %d failed\n", passes(), failures());
    return failures() == 0 ? 0 : 1;
}

// A UTF-8 file's text; ends the program when it cannot be read.
inline std::wstring readUtf8File(const wchar_t* path) {
    std::string bytes;
    FILE* file = _wfopen(path, L"rb");
    if (file == nullptr) {
        std::printf("FAIL: cannot read %s\n", utf8(path).c_str());
        std::exit(1);
    }
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
    std::fclose(file);
    const int size = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], size);
    return text;
}

inline std::wstring ownDirectory() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path, length);
    return dir.substr(0, dir.find_last_of(L"\\/") + 1);
}

inline HMODULE loadSysfacts() {
    HMODULE dll = LoadLibraryW((ownDirectory() + L"sysfacts.dll").c_str());
    if (dll == nullptr) {
        std::printf("FAIL: cannot load sysfacts.dll (error %lu)\n", GetLastError());
        std::exit(1);
    }
    return dll;
}

inline Export exportByName(HMODULE dll, const char* name) {
    return reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

inline Export exportByOrdinal(HMODULE dll, WORD ordinal) {
    return reinterpret_cast<Export>(
        reinterpret_cast<void*>(GetProcAddress(dll, MAKEINTRESOURCEA(ordinal))));
}

// The export by name, checked to be the same function as its ordinal; null
// when it is missing.
inline Export resolveExport(HMODULE dll, const char* name) {
    const Export byName = exportByName(dll, name);
    for (const auto& e : kExports) {
        if (std::string(e.name) != name) continue;
        check(byName != nullptr, "the export is found by name");
        check(byName == exportByOrdinal(dll, e.ordinal), "the export's ordinal leads to the same function");
    }
    return byName;
}

// Adds HKLM\...\Uninstall\key with a DisplayName, in this process's view.
inline bool addUninstallEntry(const std::wstring& key, const std::wstring& displayName) {
    const std::wstring path = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + key;
    HKEY entry = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &entry,
                        nullptr) != ERROR_SUCCESS)
        return false;
    RegSetValueExW(entry, L"DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>(displayName.c_str()),
                   static_cast<DWORD>((displayName.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(entry);
    return true;
}

// The export's whole text, asked for with a buffer of the right size.
inline std::wstring callText(Export call) {
    const int length = call(nullptr, 0);
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\x2A2A');
    const int again = call(&buffer[0], length + 1);
    check(again == length, "the length is the same with and without a buffer");
    check(buffer[static_cast<std::size_t>(length)] == L'\0', "the text ends with a NUL");
    buffer.resize(static_cast<std::size_t>(length));
    return buffer;
}

// The buffer convention, for one export whose full text is known.
inline void checkBufferConvention(Export call, const std::wstring& text) {
    const int length = static_cast<int>(text.size());
    constexpr wchar_t kSentinel = 0x2A2A;
    std::wstring buffer(static_cast<std::size_t>(length) + 8, kSentinel);

    check(call(&buffer[0], length + 1) == length, "capacity length + 1 returns the length");
    check(buffer.compare(0, text.size(), text) == 0 && buffer[text.size()] == L'\0',
          "capacity length + 1 receives the whole text");
    check(buffer[text.size() + 1] == kSentinel, "nothing is written past length + 1");

    buffer.assign(buffer.size(), kSentinel);
    check(call(&buffer[0], length) == length, "capacity length returns the length");
    check(buffer[0] == L'\0' && buffer[1] == kSentinel, "capacity length receives an empty text");

    buffer.assign(buffer.size(), kSentinel);
    check(call(&buffer[0], 0) == length && buffer[0] == kSentinel, "capacity 0 is left untouched");
    check(call(&buffer[0], -1) == length && buffer[0] == kSentinel, "capacity -1 is left untouched");
    check(call(nullptr, 100) == length, "a null buffer returns the length");
}

}  // namespace harness
