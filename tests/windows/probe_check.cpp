// sysfacts-probe.exe as a user runs it: each way of calling it, its exit
// code and its output, and its JSON against the exports called directly.
//   probe-check [--win10-copy]   (sysfacts-probe.exe and sysfacts.dll beside it)
// --win10-copy: the prefix tells sysfacts-probe-win10.exe that it runs on
// Windows 10 (AppDefaults), so a copy of that name checks what --explain
// says of the calls Wine lacks on a version that should have them.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "format.h"
#include "harness.h"
#include "json_reader.h"

namespace {

// The command line being checked heads the context of every failure.
void checking(const std::string& row) {
    // The context stays set until the next call, so it must be renewed before checks that belong
    // to another command line.
    setContext("probe %s", row.c_str());
}

using Export = harness::Export;
// In the order the probe shows them.
const auto& kExports = probe::kExportNames;

std::string utf8(const std::u16string& text) {
    // WideCharToMultiByte treats a length of zero as an error, so empty text is answered here.
    if (text.empty()) return {};
    const wchar_t* wide = reinterpret_cast<const wchar_t*>(text.data());
    // The first call only measures and the second one fills the string. Because the length is
    // passed explicitly, no terminating NUL is counted in size or written to the result.
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(text.size()), &out[0], size, nullptr, nullptr);
    return out;
}
// Widens byte by byte without decoding, so it is right for ASCII only. Its uses here are export
// names, section and key names, and decimal digits.
std::u16string u16(const char* ascii) { return std::u16string(ascii, ascii + std::strlen(ascii)); }

std::wstring ownDirectory() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path, length);
    // The last separator is kept, so callers append a file name directly: "C:\t\probe_check.exe"
    // gives "C:\t\".
    return dir.substr(0, dir.find_last_of(L"\\/") + 1);
}

struct Run {
    // The value left when the program could not be started. It matches none of the exit codes
    // expected below (0, 1 and 2), so those checks fail too.
    DWORD exitCode = 0xFFFFFFFF;
    std::string out, err;
};

// Reads a pipe to its end on a thread of its own, so neither pipe can fill
// up and stall the probe.
DWORD WINAPI drain(void* param) {
    // first is the pipe's read end and second the string to fill. Each thread has a string of its
    // own, so no lock is needed. ReadFile fails once the last write end is closed and the pipe is
    // empty, which ends the loop.
    auto* pair = static_cast<std::pair<HANDLE, std::string*>*>(param);
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(pair->first, chunk, sizeof chunk, &got, nullptr) && got > 0) pair->second->append(chunk, got);
    return 0;
}

// Runs the program with the arguments, stdout and stderr to pipes, in the
// given current directory.
Run runProgram(const std::wstring& program, const std::wstring& arguments, const std::wstring& directory) {
    Run run;
    // The TRUE makes all four pipe ends inheritable, which the child needs for the two write ends.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    if (!CreatePipe(&outRead, &outWrite, &inherit, 0) || !CreatePipe(&errRead, &errWrite, &inherit, 0)) {
        ok(false, "CreatePipe failed (%lu)", GetLastError());
        return run;
    }
    // The read ends stay with this process. Without these two calls the child would inherit them
    // as well, since CreateProcessW is told to pass on every inheritable handle.
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    // The program is quoted because its path may hold spaces, as the lone directory made in wmain
    // does. The string is not const because CreateProcessW may write to the command line it is
    // given.
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    PROCESS_INFORMATION process = {};
    // The current directory is set apart from the program's own, which lets wmain start a copy in
    // one directory while it runs in another.
    const BOOL started = CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                                        directory.c_str(), &startup, &process);
    // This process must give up its copies of the write ends before it waits. While one of them is
    // open the pipes never reach their end, and the readers would block after the child has
    // exited.
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (started) {
        // The threads work through pointers to these pairs and to run's strings, so both must stay
        // alive until the readers are done.
        std::pair<HANDLE, std::string*> outPair{outRead, &run.out}, errPair{errRead, &run.err};
        HANDLE readers[2] = {CreateThread(nullptr, 0, drain, &outPair, 0, nullptr),
                             CreateThread(nullptr, 0, drain, &errPair, 0, nullptr)};
        // The child is awaited first, for up to 60 seconds, because the pipes end only when it has
        // closed its side. The readers then get up to 10 seconds to collect what is still
        // buffered, so that out and err are complete before they are compared.
        WaitForSingleObject(process.hProcess, 60000);
        WaitForMultipleObjects(2, readers, TRUE, 10000);
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(readers[0]);
        CloseHandle(readers[1]);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else {
        ok(false, "CreateProcessW failed (%lu)", GetLastError());
    }
    CloseHandle(outRead);
    CloseHandle(errRead);
    return run;
}

std::wstring probePath() { return ownDirectory() + L"sysfacts-probe.exe"; }

// Runs the probe that lies beside this program, with that directory as the current one. It also
// sets the context, so the checks a caller makes on the result are reported under this command
// line.
Run runProbe(const std::wstring& arguments) {
    const std::string row = utf8(std::u16string(arguments.begin(), arguments.end()));
    checking(row.empty() ? "(no arguments)" : row);
    return runProgram(probePath(), arguments, ownDirectory());
}

// The seven answers as the DLL gives them to this process.
struct Direct {
    // Indexed like kExports. An answer stays empty if the DLL or its export could not be found,
    // and the comparisons made later then fail against the empty text.
    std::u16string text[7];
    const std::u16string& of(const char* name) const {
        for (int i = 0; i < 7; ++i)
            if (std::strcmp(kExports[i], name) == 0) return text[i];
        // A name that is not in kExports gets the first answer and no error, so callers must spell
        // names exactly as that table does.
        return text[0];
    }
};

Direct callDirectly() {
    Direct direct;
    // The full path makes sure that the DLL beside this program is loaded, not one found earlier
    // in the search order.
    HMODULE dll = LoadLibraryW((ownDirectory() + L"sysfacts.dll").c_str());
    checking("(the exports called directly)");
    ok(dll != nullptr, "cannot load sysfacts.dll (%lu)", GetLastError());
    if (dll == nullptr) return direct;
    for (int i = 0; i < 7; ++i) {
        // The step through void* avoids the warning some compilers give for a direct cast between
        // different function pointer types.
        const auto call = reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(dll, kExports[i])));
        ok(call != nullptr, "export %s missing", kExports[i]);
        if (call == nullptr) continue;
        // The call without a buffer supplies the length, which does not count the NUL. An answer
        // of "1033" with its quotes has 6 units, so the buffer gets 7, and the resize below cuts
        // the NUL off again.
        const int length = call(nullptr, 0);
        std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
        call(&buffer[0], length + 1);
        buffer.resize(static_cast<std::size_t>(length));
        direct.text[i].assign(buffer.begin(), buffer.end());
    }
    FreeLibrary(dll);
    return direct;
}

// Takes off one pair of quotes, because the JSON holds the answers without them. The size test
// keeps a single quote mark from counting as both ends: it comes back unchanged, while a pair with
// nothing inside gives empty text.
std::u16string unquoted(const std::u16string& text) {
    return text.size() >= 2 && text.front() == u'"' && text.back() == u'"' ? text.substr(1, text.size() - 2) : text;
}

bool parse(const Run& run, jsonreader::Value& root) {
    jsonreader::Reader reader(run.out);
    const bool ok = reader.readDocument(root);
    ok(ok, "the output is no JSON document: %s\n%s", reader.error().c_str(), run.out.c_str());
    return ok;
}

// The seven answers at the top of a JSON document, each as the DLL gave it.
void checkAnswers(const jsonreader::Value& root, const Direct& direct) {
    ok(root.kind == jsonreader::Value::Object, "the document is no object");
    for (const char* name : kExports) {
        const jsonreader::Value* value = root.find(u16(name));
        ok(value != nullptr && value->kind == jsonreader::Value::String, "export %s: no string member", name);
        if (value == nullptr) continue;
        // The DLL's answer is stripped before the comparison, and the JSON text is taken as it is.
        // Quotes left inside a JSON value therefore count as a difference.
        const std::u16string expected = unquoted(direct.of(name));
        ok(value->text == expected, "export %s: got \"%s\", the DLL says \"%s\"", name, utf8(value->text).c_str(),
              utf8(expected).c_str());
    }
}

// Follows explain, section, key and value, and turns null at the first step that is missing. The
// failure is reported here, so callers only test for null and skip what depends on the value.
const jsonreader::Value* fact(const jsonreader::Value& root, const char* section, const char* key) {
    const jsonreader::Value* explain = root.find(u"explain");
    const jsonreader::Value* part = explain ? explain->find(u16(section)) : nullptr;
    const jsonreader::Value* entry = part ? part->find(u16(key)) : nullptr;
    const jsonreader::Value* value = entry ? entry->find(u"value") : nullptr;
    ok(value != nullptr, "no explain.%s.%s.value", section, key);
    // An entry that is missing altogether has already failed the check above, so its source is not
    // reported as a second failure.
    ok(entry == nullptr || (entry->find(u"source") && entry->find(u"source")->kind == jsonreader::Value::String),
          "explain.%s.%s has no source", section, key);
    return value;
}

void checkFactText(const jsonreader::Value& root, const char* section, const char* key, const std::u16string& expected) {
    const jsonreader::Value* value = fact(root, section, key);
    if (value == nullptr) return;
    ok(value->kind == jsonreader::Value::String && value->text == expected, "explain.%s.%s: got \"%s\", expected \"%s\"",
          section, key, utf8(value->text).c_str(), utf8(expected).c_str());
}

void checkExplained(const jsonreader::Value& root, const Direct& direct) {
    // The facts the answers are made of, as the probe read them itself.
    const jsonreader::Value* name = fact(root, "os", "productRow");
    // The two facts are put together again as the DLL does it: "Windows 10" and "10.0.19045" must
    // give "Windows 10 (10.0.19045)". A productRow that is not a string counts as an empty name.
    const jsonreader::Value* version = fact(root, "os", "versionUsed");
    if (name && version)
        ok(u"\"" + (name->kind == jsonreader::Value::String ? name->text : u"") + u" (" + version->text + u")\"" ==
                  direct.of("osDetail"),
              "productRow and versionUsed do not make osDetail %s", utf8(direct.of("osDetail")).c_str());
    // The reader holds numbers as floating point. Going through long long gives plain digits such
    // as 1033, to match the text of osLanguage.
    const jsonreader::Value* language = fact(root, "region", "uiLanguage");
    if (language)
        ok(language->kind == jsonreader::Value::Number &&
                  u16(std::to_string(static_cast<long long>(language->number)).c_str()) == unquoted(direct.of("osLanguage")),
              "uiLanguage is not osLanguage");
    checkFactText(root, "region", "country", unquoted(direct.of("osCountry")));
    const jsonreader::Value* offset = fact(root, "region", "standardOffset");
    const jsonreader::Value* zone = fact(root, "region", "standardName");
    if (offset && zone)
        ok(u"\"" + offset->text + u"(" + zone->text + u")\"" == direct.of("osTimezone"),
              "standardOffset and standardName do not make osTimezone %s", utf8(direct.of("osTimezone")).c_str());
    checkFactText(root, "screen", "getScreenPixel", unquoted(direct.of("getScreenPixel")));
    checkFactText(root, "screen", "diagonalInch", unquoted(direct.of("getScreenInch")));
    // Counts the separators and adds nothing for a last name, so the check relies on each name
    // having a ", " of its own. The report "A, B, " gives 2. Searching on from at + 2 steps over
    // the separator just counted.
    long long items = 0;
    const std::u16string report = direct.of("getInstallSoft");
    for (std::size_t at = report.find(u", "); at != std::u16string::npos; at = report.find(u", ", at + 2)) ++items;
    const jsonreader::Value* reported = fact(root, "software", "reported");
    if (reported)
        ok(reported->kind == jsonreader::Value::Number && static_cast<long long>(reported->number) == items,
              "software.reported is %g, getInstallSoft holds %lld names", reported->number, items);
}

// The table: one line per export, every answer in one column, as returned.
void checkTable(const Run& run, const Direct& direct) {
    ok(run.exitCode == 0, "exit code %lu", run.exitCode);
    // start is the offset of the next unread line. column stays npos until the first line has
    // shown where the answers begin.
    std::size_t start = 0, column = std::string::npos;
    for (const char* name : kExports) {
        const std::size_t end = run.out.find('\n', start);
        ok(end != std::string::npos, "export %s: no line", name);
        if (end == std::string::npos) return;
        const std::string line = run.out.substr(start, end - start);
        start = end + 1;
        // Export names contain no quote, so the first one on the line is where the answer starts.
        const std::size_t at = line.find('"');
        ok(line.compare(0, std::strlen(name), name) == 0, "export %s: the line is %s", name, line.c_str());
        // The first line sets the column for the others. If it has no quote, column stays npos,
        // and the last check in the loop still reports the line.
        if (column == std::string::npos) column = at;
        ok(at == column, "export %s: the answer starts at column %u, not %u", name, unsigned(at), unsigned(column));
        // The comparison runs to the end of the line, so trailing blanks or a carriage return
        // before the line break would fail it.
        ok(at != std::string::npos && line.substr(at) == utf8(direct.of(name)), "export %s: got %s, the DLL says %s",
              name, line.c_str(), utf8(direct.of(name)).c_str());
    }
    // After the last export, start lies just behind its line break, so any further output makes
    // the two differ.
    ok(start == run.out.size(), "more than seven lines");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool win10Copy = argc > 1 && std::wcscmp(argv[1], L"--win10-copy") == 0;
    // Read once and compared with every run below, so the system's answers must not change while
    // this program is running.
    const Direct direct = callDirectly();

    checkTable(runProbe(L""), direct);

    for (const wchar_t* arguments : {L"--json", L"--explain --json", L"--json --explain"}) {
        const Run run = runProbe(arguments);
        ok(run.exitCode == 0, "exit code %lu, stderr %s", run.exitCode, run.err.c_str());
        // The size is tested first because size() - 2 would wrap around on shorter output. Text
        // ending in "}" and one line break passes; a second line break fails.
        ok(run.out.size() >= 2 && run.out.substr(run.out.size() - 2) != "\n\n" && run.out.back() == '\n',
              "the document ends with one line break");
        jsonreader::Value root;
        if (!parse(run, root)) continue;
        checkAnswers(root, direct);
        // Plain --json must hold the seven answers and nothing more. With --explain, in either
        // order of the two options, the extra facts are checked as well.
        if (std::wstring(arguments) == L"--json")
            ok(root.members.size() == 7, "%u members, not the seven", unsigned(root.members.size()));
        else
            checkExplained(root, direct);
    }

    {
        const Run run = runProbe(L"--explain");
        ok(run.exitCode == 0, "exit code %lu", run.exitCode);
        // The line breaks on both sides make each heading a line of its own, so "os" inside
        // another word does not match. They also require some output before the first heading.
        for (const char* heading : {"\nos\n", "\nscreen\n", "\nsoftware\n", "\nregion\n"})
            ok(run.out.find(heading) != std::string::npos, "no section%s", heading);
    }

    for (int i = 0; i < 7; ++i) {
        const std::wstring name(kExports[i], kExports[i] + std::strlen(kExports[i]));
        const Run run = runProbe(L"--export " + name);
        ok(run.exitCode == 0, "exit code %lu", run.exitCode);
        // Here the answer keeps its quotes, followed by a single line break and nothing else.
        ok(run.out == utf8(direct.text[i]) + "\n", "got %s, the DLL says %s", run.out.c_str(),
              utf8(direct.text[i]).c_str());
    }

    // Mistakes: exit code 2, nothing on stdout, one line on stderr.
    for (const wchar_t* arguments : {L"--export nope", L"--export", L"--bogus", L"osDetail", L"--export osDetail --json"}) {
        const Run run = runProbe(arguments);
        ok(run.exitCode == 2, "exit code %lu, not 2", run.exitCode);
        ok(run.out.empty(), "stdout holds %s", run.out.c_str());
        // The first line break must also be the last character, which rules out both a second line
        // and a missing line end.
        ok(!run.err.empty() && run.err.find('\n') == run.err.size() - 1, "stderr is not one line: %s",
              run.err.c_str());
        // An unknown export name is the one mistake here that need not show the usage text.
        if (std::wstring(arguments) != L"--export nope")
            ok(run.err.find("usage: sysfacts-probe") != std::string::npos, "no usage in %s", run.err.c_str());
    }
    for (const wchar_t* arguments : {L"--help", L"-h"}) {
        const Run run = runProbe(arguments);
        ok(run.exitCode == 0, "exit code %lu", run.exitCode);
        // 22 is the length of the text compared, with its trailing space. Help that was asked for
        // goes to stdout with exit code 0, while the mistakes above go to stderr.
        ok(run.out.compare(0, 22, "usage: sysfacts-probe ") == 0, "got %s", run.out.c_str());
    }

    // A program installed for this user only: counted by --explain, never
    // reported, since the survey reads HKEY_LOCAL_MACHINE alone.
    {
        static const wchar_t kKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\sysfacts probe check";
        // The name must be one that the survey watches for, or userWatched would not count it. The
        // words in brackets are what getInstallSoft is searched for below.
        static const wchar_t kName[] = L"Syncios (installed for one user)";
        HKEY key = nullptr;
        checking("(a per-user install)");
        const bool made = RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                          nullptr) == ERROR_SUCCESS;
        ok(made, "cannot add the per-user uninstall entry");
        if (made) {
            // The size of REG_SZ data is given in bytes and includes the NUL, which is what sizeof
            // yields for this array.
            RegSetValueExW(key, L"DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>(kName), sizeof kName);
            RegCloseKey(key);
            const Run run = runProbe(L"--explain --json");
            jsonreader::Value root;
            if (parse(run, root)) {
                const jsonreader::Value* entries = fact(root, "software", "userEntries");
                const jsonreader::Value* watched = fact(root, "software", "userWatched");
                // At least 1 rather than exactly 1, since the user running this may have programs
                // installed for that account already.
                ok(entries && entries->number >= 1, "userEntries does not count the per-user install");
                ok(watched && watched->number >= 1, "userWatched does not count the per-user install");
                const jsonreader::Value* soft = root.find(u"getInstallSoft");
                ok(soft && soft->text.find(u"installed for one user") == std::u16string::npos,
                      "getInstallSoft lists the per-user install");
            }
            // Runs whether or not the output could be parsed. An entry left behind would be
            // counted by later runs of the probe.
            RegDeleteKeyW(HKEY_CURRENT_USER, kKey);
        }
    }

    // A probe without its DLL fails clearly, though the current directory
    // (this directory) holds a sysfacts.dll.
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW returns a path that ends in a backslash, so the name follows directly. The
    // process ID keeps runs at the same time out of each other's directory.
    const std::wstring lone = std::wstring(temp) + L"sysfacts probe alone " + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(lone.c_str(), nullptr);
    const std::wstring copy = lone + L"\\sysfacts-probe.exe";
    checking("(alone, in another directory)");
    ok(CopyFileW(probePath().c_str(), copy.c_str(), FALSE), "copying the probe failed (%lu)", GetLastError());
    for (const wchar_t* arguments : {L"", L"--json", L"--explain"}) {
        const Run run = runProgram(copy, arguments, ownDirectory());
        // runProgram sets no context, unlike runProbe, so it is done here before the results are
        // checked.
        checking("alone " + utf8(std::u16string(arguments, arguments + std::wcslen(arguments))));
        ok(run.exitCode == 1, "exit code %lu, not 1", run.exitCode);
        ok(run.out.empty(), "stdout holds %s", run.out.c_str());
        ok(run.err.find("sysfacts.dll is not beside the probe") != std::string::npos, "stderr: %s", run.err.c_str());
    }
    // Beside a sysfacts.dll that is no image for this process, the probe
    // names the file in Windows' message instead of leaving its "%1".
    const std::wstring bogus = lone + L"\\sysfacts.dll";
    checking("(beside a sysfacts.dll that is not an image)");
    const HANDLE file = CreateFileW(bogus.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ok(file != INVALID_HANDLE_VALUE, "cannot write the stand-in sysfacts.dll (%lu)", GetLastError());
    if (file != INVALID_HANDLE_VALUE) {
        // Starts with the two letters of an executable's signature, but has none of the headers
        // that the loader needs after them.
        static const char kNotAnImage[] = "MZ but no image follows";
        DWORD written = 0;
        WriteFile(file, kNotAnImage, sizeof kNotAnImage, &written, nullptr);
        // The file was opened without sharing, so it must be closed before the probe starts.
        // Otherwise the load would fail because the file is in use, not because of its contents.
        CloseHandle(file);
        const Run run = runProgram(copy, L"", ownDirectory());
        ok(run.exitCode == 1, "exit code %lu, not 1", run.exitCode);
        ok(run.err.find("cannot load ") != std::string::npos && run.err.find("sysfacts.dll (error ") !=
                                                                        std::string::npos,
              "stderr does not say which file could not be loaded and why: %s", run.err.c_str());
        ok(run.err.find('%') == std::string::npos, "stderr leaves an insert of Windows' message: %s",
              run.err.c_str());
    }
    // On a Windows 10 that lacks a call of an older release (as Wine does),
    // --explain says the call is missing here, never that it is newer.
    const std::wstring win10 = lone + L"\\sysfacts-probe-win10.exe";
    checking("--explain --json (as sysfacts-probe-win10.exe, told Windows 10)");
    // Without the option nothing is copied and nothing fails. The DLL is copied over the file
    // written above, so this step has to follow the check that needs the unusable one.
    if (win10Copy && CopyFileW(probePath().c_str(), win10.c_str(), FALSE) &&
        CopyFileW((ownDirectory() + L"sysfacts.dll").c_str(), bogus.c_str(), FALSE)) {
        const Run run = runProgram(win10, L"--explain --json", ownDirectory());
        jsonreader::Value root;
        if (parse(run, root)) {
            const jsonreader::Value* version = fact(root, "os", "versionUsed");
            unsigned major = 0, minor = 0, build = 0;
            // All three numbers must be read. "10.0.17134" gives 10, 0 and 17134, the lowest build
            // accepted below.
            const bool read = version && std::sscanf(utf8(version->text).c_str(), "%u.%u.%u", &major, &minor,
                                                     &build) == 3;
            ok(read && major == 10 && build >= 17134,
                  "versionUsed is %s, not Windows 10 1803 or later: the prefix lacks the AppDefaults version",
                  version ? utf8(version->text).c_str() : "(none)");
            // Looked up by hand because the note is needed along with the value, and fact returns
            // only the value.
            const jsonreader::Value* entry = root.find(u"explain") && root.find(u"explain")->find(u"probe")
                                                 ? root.find(u"explain")->find(u"probe")->find(u"missingCalls")
                                                 : nullptr;
            const jsonreader::Value* value = entry ? entry->find(u"value") : nullptr;
            const jsonreader::Value* note = entry ? entry->find(u"note") : nullptr;
            ok(value != nullptr, "no explain.probe.missingCalls");
            if (value && value->text != u"none") {
                // A missing note becomes empty text, which fails the check below, so calls listed
                // as missing must come with an explanation.
                const std::string said = note ? utf8(note->text) : "";
                ok(said.find("not found here") != std::string::npos && said.find("newer") == std::string::npos,
                      "missingCalls %s on %u.%u.%u: the note says \"%s\"", utf8(value->text).c_str(), major, minor,
                      build, said.c_str());
            }
        }
    } else if (win10Copy) {
        ok(false, "cannot copy the probe and the DLL beside each other (%lu)", GetLastError());
    }
    // RemoveDirectoryW removes only an empty directory, so the files go first. A copy that was
    // never made just lets its DeleteFileW fail, and that result is ignored.
    DeleteFileW(win10.c_str());
    DeleteFileW(bogus.c_str());
    DeleteFileW(copy.c_str());
    RemoveDirectoryW(lone.c_str());

    return finish();
}
