// sysfacts-probe: loads sysfacts.dll from its own directory and prints each
// export's answer, one a line, in UTF-8.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

using Export = int(__cdecl*)(wchar_t*, int);

const char* const kExports[] = {"osDetail",       "osLanguage",     "osCountry",    "osTimezone",
                                "getInstallSoft", "getScreenPixel", "getScreenInch"};

std::string utf8(const wchar_t* text) {
    // With -1 as the length the count includes the closing zero, so 1 means an empty text and 0 a
    // failure; both give an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string out(static_cast<std::size_t>(size - 1), '\0');
    // size is one more than the string holds; the closing zero lands on the string's own
    // terminator.
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], size, nullptr, nullptr);
    return out;
}

// The directory of this program, so the probe finds the DLL beside it.
std::wstring ownDirectory() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path, length);
    const std::size_t slash = dir.find_last_of(L"\\/");
    // The separator is kept, so a file name can be appended directly.
    return slash == std::wstring::npos ? std::wstring() : dir.substr(0, slash + 1);
}

}  // namespace

int wmain() {
    const std::wstring dllPath = ownDirectory() + L"sysfacts.dll";
    HMODULE dll = LoadLibraryW(dllPath.c_str());
    if (dll == nullptr) {
        std::fprintf(stderr, "sysfacts-probe: cannot load %s (error %lu)\n",
                     utf8(dllPath.c_str()).c_str(), GetLastError());
        return 1;
    }
    int status = 0;
    for (const char* name : kExports) {
        const FARPROC address = GetProcAddress(dll, name);
        if (address == nullptr) {
            std::fprintf(stderr, "sysfacts-probe: %s is not exported\n", name);
            // A missing export fails the run, but the remaining ones are still printed.
            status = 1;
            continue;
        }
        const Export call = reinterpret_cast<Export>(reinterpret_cast<void*>(address));
        wchar_t buffer[1024] = {};
        int length = call(buffer, 1024);
        std::wstring text = buffer;
        // A length of 1023 fits with its closing zero; from 1024 on, the text is fetched again
        // with room for length + 1 units, 1025 for 1024.
        if (length >= 1024) {  // longer than the first guess: ask again with room
            std::wstring big(static_cast<std::size_t>(length) + 1, L'\0');
            length = call(&big[0], length + 1);
            // Copies up to the first zero, leaving the buffer's padding behind.
            text.assign(big.c_str());
        }
        std::printf("%s %s\n", name, utf8(text.c_str()).c_str());
    }
    // Comes after the loop, as the addresses from GetProcAddress are invalid once the DLL is
    // unloaded.
    FreeLibrary(dll);
    return status;
}
