// Shared by the Windows test programs: loading sysfacts.dll the way a host
// does, calling its exports, texts for messages. The checks are those of
// every Windows and ARM64 test program (tests/check.h): ok(condition,
// format, ...), skip(format, ...), the context stack (pushContext,
// ContextScope below), say() and finish(), e.g.
//     FAIL: hostile_check.cpp:61: export osCountry, capacity 3: got 15, expected 16
// The helpers below report the line of their caller and push the export
// and capacity they are checking. Checks run on the program's main thread.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "check.h"
#include "exports/export_list.h"

namespace harness {

using Export = int(__cdecl*)(wchar_t*, int);

struct ExportName {
    const char* name;
    WORD ordinal;
};

#define HARNESS_EXPORT_NAME(name, ordinal) {#name, ordinal},
constexpr ExportName kExports[] = {SYSFACTS_EXPORT_LIST(HARNESS_EXPORT_NAME)};
#undef HARNESS_EXPORT_NAME
constexpr int kExportCount = static_cast<int>(sizeof kExports / sizeof kExports[0]);

inline std::string utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], size, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

// A text for a message: UTF-8 in quotes, units below 0x20 as \xNN, at most
// 300 units of it.
inline std::string shown(const std::wstring& text) {
    constexpr std::size_t kMost = 300;
    std::wstring printable;
    for (std::size_t i = 0; i < text.size() && i < kMost; ++i) {
        if (text[i] < 0x20) {
            wchar_t escape[8];
            std::swprintf(escape, 8, L"\\x%02X", static_cast<unsigned>(text[i]));
            printable += escape;
        } else {
            printable += text[i];
        }
    }
    std::string out = "\"" + utf8(printable) + "\"";
    if (text.size() > kMost) out += "... (" + std::to_string(text.size()) + " units)";
    return out;
}

// Pushes a context for the rest of the enclosing block.
struct ContextScope {
    CHECK_FORMAT(2, 3) explicit ContextScope(const char* format, ...) {
        va_list args;
        va_start(args, format);
        pushContextV(format, args);
        va_end(args);
    }
    ~ContextScope() { popContext(); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;
};

// Before main: the program's own lines unbuffered, so that what it printed
// is there also when the watchdog of SYSFACTS_CHECK_SECONDS (started here)
// or a crash ends it.
static const bool kHarnessStarted = (std::setvbuf(stdout, nullptr, _IONBF, 0), startWatchdog(), true);

// A UTF-8 file's text; ends the program when it cannot be read.
inline std::wstring readUtf8File(const wchar_t* path) {
    std::string bytes;
    FILE* file = _wfopen(path, L"rb");
    if (file == nullptr) {
        ok(false, "cannot read %s", utf8(path).c_str());
        std::exit(finish());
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

// The index the next TlsAlloc would give: a library that keeps a slot after
// its unload moves it.
inline DWORD nextTlsIndex() {
    const DWORD index = TlsAlloc();
    TlsFree(index);
    return index;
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
        ok(false, "cannot load sysfacts.dll (error %lu)", GetLastError());
        std::exit(finish());
    }
    return dll;
}

// Which export each function resolved here is, so the helpers that take
// only the function can still name it.
struct KnownExport {
    Export call;
    const char* name;
};
inline std::vector<KnownExport>& knownExports() {
    static std::vector<KnownExport> known;
    return known;
}
inline void remember(Export call, const char* name) {
    if (call == nullptr) return;
    for (KnownExport& known : knownExports()) {
        if (known.call == call) {
            known.name = name;  // a later load may place another export here
            return;
        }
    }
    knownExports().push_back({call, name});
}
inline const char* exportName(Export call) {
    for (const KnownExport& known : knownExports())
        if (known.call == call) return known.name;
    return "(unknown export)";
}

inline Export exportByName(HMODULE dll, const char* name) {
    const Export call = reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
    remember(call, name);
    return call;
}

inline Export exportByOrdinal(HMODULE dll, WORD ordinal) {
    return reinterpret_cast<Export>(
        reinterpret_cast<void*>(GetProcAddress(dll, MAKEINTRESOURCEA(ordinal))));
}

// The export by name, checked to be there and to be the same function as
// its ordinal; null when it is missing.
inline Export resolveExport(HMODULE dll, const char* name, const char* file = __builtin_FILE(),
                            int line = __builtin_LINE()) {
    ContextScope context("export %s", name);
    const Export byName = exportByName(dll, name);
    checkAt(file, line, byName != nullptr, "not found by name (error %lu)", GetLastError());
    bool listed = false;
    for (const auto& e : kExports) {
        if (std::strcmp(e.name, name) != 0) continue;
        listed = true;
        const Export byOrdinal = exportByOrdinal(dll, e.ordinal);
        checkAt(file, line, byOrdinal == byName, "ordinal %u leads to %p, the name to %p",
             static_cast<unsigned>(e.ordinal), reinterpret_cast<void*>(byOrdinal),
             reinterpret_cast<void*>(byName));
    }
    checkAt(file, line, listed, "not one of the seven exports");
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
inline std::wstring callText(Export call, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    ContextScope context("export %s", exportName(call));
    const int length = call(nullptr, 0);
    if (!checkAt(file, line, length >= 0 && length < 1 << 20, "capacity 0 returns %d", length)) return {};
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\x2A2A');
    const int again = call(&buffer[0], length + 1);
    checkAt(file, line, again == length, "capacity %d returns %d, a null buffer %d", length + 1, again, length);
    checkAt(file, line, buffer[static_cast<std::size_t>(length)] == L'\0', "capacity %d: unit %d is 0x%04X, not NUL",
         length + 1, length, static_cast<unsigned>(buffer[static_cast<std::size_t>(length)]));
    buffer.resize(static_cast<std::size_t>(length));
    return buffer;
}

// The buffer convention, for one export whose full text is known.
inline void checkBufferConvention(Export call, const std::wstring& text, const char* file = __builtin_FILE(),
                                  int line = __builtin_LINE()) {
    ContextScope context("export %s", exportName(call));
    const int length = static_cast<int>(text.size());
    constexpr wchar_t kSentinel = 0x2A2A;
    std::wstring buffer(static_cast<std::size_t>(length) + 8, kSentinel);
    {
        ContextScope capacity("capacity %d", length + 1);
        const int result = call(&buffer[0], length + 1);
        checkAt(file, line, result == length, "got %d, expected %d", result, length);
        checkAt(file, line, buffer.compare(0, text.size(), text) == 0 && buffer[text.size()] == L'\0',
             "received %s, expected %s and a NUL", shown(buffer.substr(0, text.size() + 1)).c_str(),
             shown(text).c_str());
        checkAt(file, line, buffer[text.size() + 1] == kSentinel, "unit %d, past the capacity, was written",
             length + 1);
    }
    {
        ContextScope capacity("capacity %d", length);
        buffer.assign(buffer.size(), kSentinel);
        const int result = call(&buffer[0], length);
        checkAt(file, line, result == length, "got %d, expected %d", result, length);
        checkAt(file, line, buffer[0] == L'\0' && buffer[1] == kSentinel,
             "a short buffer holds 0x%04X 0x%04X, not a lone NUL", static_cast<unsigned>(buffer[0]),
             static_cast<unsigned>(buffer[1]));
    }
    for (int capacity : {0, -1}) {
        ContextScope scope("capacity %d", capacity);
        buffer.assign(buffer.size(), kSentinel);
        const int result = call(&buffer[0], capacity);
        checkAt(file, line, result == length, "got %d, expected %d", result, length);
        checkAt(file, line, buffer[0] == kSentinel, "the buffer was written (0x%04X)",
             static_cast<unsigned>(buffer[0]));
    }
    {
        ContextScope scope("null buffer, capacity 100");
        const int result = call(nullptr, 100);
        checkAt(file, line, result == length, "got %d, expected %d", result, length);
    }
}

}  // namespace harness
