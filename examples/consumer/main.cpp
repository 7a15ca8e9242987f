// Prints the seven answers of sysfacts.dll, linked through the CMake package.
#include <sysfacts.h>

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Asks for the length, then fetches the text with room for it and its NUL.
std::wstring answer(int(__cdecl* call)(wchar_t*, int)) {
    std::wstring text(64, L'\0');
    for (;;) {
        const int length = call(&text[0], static_cast<int>(text.size()));
        if (length < 0) return std::wstring();
        if (static_cast<std::size_t>(length) < text.size()) {
            text.resize(static_cast<std::size_t>(length));
            return text;
        }
        text.assign(static_cast<std::size_t>(length) + 1, L'\0');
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

int wmain() {
    const struct {
        const char* name;
        int(__cdecl* call)(wchar_t*, int);
    } facts[] = {{"osDetail", osDetail},         {"osLanguage", osLanguage},
                 {"osCountry", osCountry},       {"osTimezone", osTimezone},
                 {"getInstallSoft", getInstallSoft}, {"getScreenPixel", getScreenPixel},
                 {"getScreenInch", getScreenInch}};
    int failed = 0;
    for (const auto& fact : facts) {
        const std::wstring text = answer(fact.call);
        if (text.size() < 2 || text.front() != L'"' || text.back() != L'"') {
            std::printf("FAIL: %s:%d: %s gave no quoted text\n", __FILE__, __LINE__, fact.name);
            failed = 1;
        }
        std::printf("%s %s\n", fact.name, utf8(text).c_str());
    }
    return failed;
}
