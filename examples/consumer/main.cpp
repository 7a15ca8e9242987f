// Prints the seven answers of sysfacts.dll, one "name text" line each, in
// UTF-8. Built by CMake through the package (CMakeLists.txt beside it), or by
// hand from the unpacked release folder (x86_64-w64-mingw32-g++ for win64):
//
//   mkdir -p build && cp bin/sysfacts.dll build/
//   i686-w64-mingw32-g++ -std=c++17 -static -Iinclude examples/consumer/main.cpp lib/libsysfacts.dll.a -o build/consumer.exe
//
// -static links the compiler's C++ runtime in; without it the program needs
// the compiler's libstdc++ and libgcc DLLs beside it. Exits 1 when an answer
// is not a quoted text.
#include <sysfacts.h>

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The size-then-call loop: ask for the length, fetch the text with room for
// it and its NUL, and again if it grew in between (the two display answers
// are read afresh on every call, so a resolution change can lengthen them).
std::wstring sysfactsText(int(__cdecl* fact)(wchar_t*, int)) {
    int length = fact(nullptr, 0);
    for (;;) {
        if (length < 0 || length == 0x7fffffff) return std::wstring();
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        const int got = fact(&text[0], length + 1);
        if (got <= length) {  // it fitted
            text.resize(static_cast<std::size_t>(got));
            return text;
        }
        length = got;  // it grew: again, with room for the new length
    }
}

std::string utf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], size, nullptr, nullptr);
    return out;
}

}  // namespace

int main() {
    const struct {
        const char* name;
        int(__cdecl* fact)(wchar_t*, int);
    } facts[] = {{"osDetail", osDetail},         {"osLanguage", osLanguage},
                 {"osCountry", osCountry},       {"osTimezone", osTimezone},
                 {"getInstallSoft", getInstallSoft}, {"getScreenPixel", getScreenPixel},
                 {"getScreenInch", getScreenInch}};
    int failed = 0;
    for (const auto& fact : facts) {
        const std::wstring text = sysfactsText(fact.fact);
        if (text.size() < 2 || text.front() != L'"' || text.back() != L'"') {
            std::printf("FAIL: %s:%d: %s gave no quoted text\n", __FILE__, __LINE__, fact.name);
            failed = 1;
        }
        std::printf("%s %s\n", fact.name, utf8(text).c_str());
    }
    return failed;
}
