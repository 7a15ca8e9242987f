// sysfacts-probe: loads the sysfacts.dll beside it and prints the answers of
// its seven exports as a table, as JSON, one raw answer, or explained.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "explain.h"
#include "facts_windows.h"
#include "format.h"
#include "options.h"
#include "system_message.h"

namespace {

using Export = int(__cdecl*)(wchar_t*, int);

enum ExitCode { kDone = 0, kNoLibrary = 1, kUsage = 2 };

std::u16string u16(const std::wstring& text) { return std::u16string(text.begin(), text.end()); }

// A console gets UTF-16 through WriteConsoleW, so every character shows
// whatever the console's code page; a pipe or a file gets UTF-8.
void write(DWORD stream, const std::u16string& text) {
    const HANDLE handle = GetStdHandle(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        // Older consoles refuse large writes; pieces never split a surrogate pair.
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t size = std::min<std::size_t>(text.size() - at, 4096);
            if (at + size < text.size() && text[at + size - 1] >= 0xD800 && text[at + size - 1] <= 0xDBFF) --size;
            DWORD written = 0;
            if (!WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(text.data() + at), static_cast<DWORD>(size),
                               &written, nullptr) ||
                written == 0)
                return;
            at += written;
        }
        return;
    }
    const std::string bytes = probe::toUtf8(text);
    std::size_t at = 0;
    while (at < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data() + at, static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, 1 << 16)),
                       &written, nullptr) ||
            written == 0)
            return;
        at += written;
    }
}

void out(const std::u16string& text) { write(STD_OUTPUT_HANDLE, text); }
void err(const std::u16string& text) { write(STD_ERROR_HANDLE, u"sysfacts-probe: " + text + u"\n"); }

// "error 193: Bad EXE format for sysfacts.dll.": Windows' words, with the
// file the call was about in place of the inserts it cannot fill itself.
std::u16string errorText(DWORD code, const std::u16string& fileName = {}) {
    wchar_t* message = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::u16string text = u"error " + probe::widen(std::to_string(code));
    if (message != nullptr) {
        const std::u16string words = probe::fillInserts(u16(std::wstring(message, length)), fileName);
        LocalFree(message);
        if (!words.empty()) text += u": " + words;
    }
    return text;
}

// This program's own path, however long; empty if Windows cannot tell.
std::wstring ownPath() {
    for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
        std::wstring path(size, L'\0');
        const DWORD length = GetModuleFileNameW(nullptr, &path[0], size);
        if (length == 0) return {};
        if (length < size) {
            path.resize(length);
            return path;
        }
    }
    return {};
}

// The sysfacts.dll in the probe's own directory, never one from the current
// directory or PATH; null after saying why it could not be loaded.
HMODULE loadBesideProbe() {
    const std::wstring self = ownPath();
    const std::size_t slash = self.find_last_of(L"\\/");
    if (slash == std::wstring::npos) {
        err(u"cannot find the probe's own directory (GetModuleFileNameW: " + errorText(GetLastError()) + u")");
        return nullptr;
    }
    const std::wstring path = self.substr(0, slash + 1) + L"sysfacts.dll";
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        err(u"sysfacts.dll is not beside the probe: " + u16(path) + u" (" + errorText(GetLastError(), u"sysfacts.dll") +
            u"). Keep sysfacts-probe.exe and sysfacts.dll in one directory.");
        return nullptr;
    }
    // The full path, so the DLL's own imports are looked for beside it too.
    const HMODULE dll = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (dll == nullptr) {
        const DWORD code = GetLastError();
        std::u16string hint;
        if (code == ERROR_BAD_EXE_FORMAT)
            hint = sizeof(void*) == 8 ? u"; this probe is 64-bit and needs the 64-bit sysfacts.dll"
                                      : u"; this probe is 32-bit and needs the 32-bit sysfacts.dll";
        err(u"cannot load " + u16(path) + u" (" + errorText(code, u"sysfacts.dll") + u")" + hint);
    }
    return dll;
}

// The export's whole text: its length first, then a buffer of that size,
// again if the text grew in between (the display answers are read anew).
std::u16string callExport(Export call) {
    int length = call(nullptr, 0);
    for (int attempt = 0; attempt < 4 && length >= 0 && length < (1 << 20); ++attempt) {
        std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
        const int again = call(&buffer[0], length + 1);
        if (again <= length) {
            buffer.resize(static_cast<std::size_t>(again));
            return u16(buffer);
        }
        length = again;
    }
    return u"(the export gave no usable length: " + probe::widen(std::to_string(length)) + u")";
}

std::vector<probe::Answer> readAnswers(HMODULE dll, bool& complete) {
    std::vector<probe::Answer> answers;
    complete = true;
    for (const char* name : probe::kExportNames) {
        probe::Answer answer;
        answer.name = name;
        const FARPROC address = GetProcAddress(dll, name);
        answer.present = address != nullptr;
        if (answer.present)
            answer.text = callExport(reinterpret_cast<Export>(reinterpret_cast<void*>(address)));
        else
            complete = false;
        answers.push_back(answer);
    }
    return answers;
}

bool isExportName(const std::u16string& name) {
    for (const char* known : probe::kExportNames)
        if (probe::widen(known) == name) return true;
    return false;
}

int run(const probe::Options& options) {
    switch (options.mode) {
    case probe::Mode::Help:
        out(probe::kHelpText);
        return kDone;
    case probe::Mode::Usage:
        // One line: what was wrong, then how to call the probe.
        write(STD_ERROR_HANDLE, u"sysfacts-probe: " + options.problem + u"; " + probe::kUsageLine);
        return kUsage;
    case probe::Mode::Export:
        if (!isExportName(options.exportName)) {
            std::u16string known;
            for (const char* name : probe::kExportNames) known += (known.empty() ? u"" : u", ") + probe::widen(name);
            err(u"no export named \"" + probe::visible(options.exportName) + u"\"; the exports are " + known);
            return kUsage;
        }
        break;
    default: break;
    }

    const HMODULE dll = loadBesideProbe();
    if (dll == nullptr) return kNoLibrary;
    int status = kDone;
    if (options.mode == probe::Mode::Export) {
        const std::string name(options.exportName.begin(), options.exportName.end());
        const FARPROC address = GetProcAddress(dll, name.c_str());
        if (address == nullptr) {
            err(u"this sysfacts.dll does not export " + options.exportName);
            status = kNoLibrary;
        } else {
            out(callExport(reinterpret_cast<Export>(reinterpret_cast<void*>(address))) + u"\n");
        }
    } else {
        bool complete = true;
        const std::vector<probe::Answer> answers = readAnswers(dll, complete);
        if (!complete) status = kNoLibrary;
        if (options.mode == probe::Mode::Explain) {
            const std::vector<probe::Fact> facts = probe::explainFacts(probe::gatherFacts(answers));
            out(options.json ? probe::explainJson(answers, facts) + u"\n"
                             : probe::answersTable(answers) + u"\n" + probe::explainText(facts));
        } else if (options.mode == probe::Mode::Json) {
            out(probe::answersJson(answers) + u"\n");
        } else {
            out(probe::answersTable(answers));
        }
        if (!complete) err(u"this sysfacts.dll lacks some of the seven exports");
    }
    FreeLibrary(dll);
    return status;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Nothing the probe loads later comes from the current directory.
    SetDllDirectoryW(L"");
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(u16(argv[i]));
    return run(probe::parseArguments(arguments));
}
