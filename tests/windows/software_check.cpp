// Checks getInstallSoft against the registry fixtures this prefix was made
// with: the expected report is worked out here from the fixture files
// themselves and must also equal the hand-written expected text. An entry
// added while the library is loaded shows only after it is loaded again.
//   software_check EXPECTED.txt FIXTURE.reg...
#include "harness.h"

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// "text" with \\ and \" escapes, from the start of s; the rest after it.
std::wstring unquote(const std::wstring& s, std::size_t& pos) {
    std::wstring out;
    for (++pos; pos < s.size() && s[pos] != L'"'; ++pos) {
        if (s[pos] == L'\\' && pos + 1 < s.size()) ++pos;
        out += s[pos];
    }
    ++pos;
    return out;
}

struct Entry {
    std::optional<std::wstring> parentKeyName, displayName;
};

void readFixture(const wchar_t* path, std::vector<Entry>& entries) {
    const std::wstring text = harness::readUtf8File(path);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        if (line.empty()) continue;
        if (line[0] == L'[') {
            entries.emplace_back();
        } else if (line[0] == L'"' && !entries.empty()) {
            std::size_t pos = 0;
            const std::wstring name = unquote(line, pos);
            if (pos >= line.size() || line[pos] != L'=' || line[pos + 1] != L'"') continue;
            ++pos;
            const std::wstring value = unquote(line, pos);
            if (name == L"DisplayName") entries.back().displayName = value;
            if (name == L"ParentKeyName") entries.back().parentKeyName = value;
        }
    }
}

std::wstring lower(std::wstring s) {
    for (wchar_t& c : s)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
    return s;
}

std::wstring expectedReport(const std::vector<Entry>& entries) {
    std::set<std::wstring> names;
    for (const Entry& e : entries) {
        if (e.parentKeyName && !e.parentKeyName->empty()) continue;
        if (!e.displayName || e.displayName->empty()) continue;
        if (e.displayName->find(L"Microsoft") != std::wstring::npos) continue;
        names.insert(*e.displayName);
    }
    const wchar_t* watched[] = {L"tovrel", L"anytrans", L"wondershare dr.fone", L"iotransfer",
                                L"wondershare mobiletra", L"itools", L"itunes", L"syncios"};
    std::wstring report;
    for (const std::wstring& name : names) {
        const std::wstring low = lower(name);
        for (const wchar_t* w : watched) {
            if (low.find(w) != std::wstring::npos) {
                report += low + L", ";
                break;
            }
        }
    }
    return L"\"" + report + L"\"";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::printf("usage: software_check EXPECTED.txt FIXTURE.reg...\n");
        return 2;
    }
    std::vector<Entry> entries;
    for (int i = 2; i < argc; ++i) readFixture(argv[i], entries);
    const std::wstring expected = expectedReport(entries);
    harness::checkEqual(expected, L"\"" + harness::readUtf8File(argv[1]) + L"\"",
                        "the fixtures give the hand-written report");

    HMODULE dll = harness::loadSysfacts();
    harness::Export call = harness::resolveExport(dll, "getInstallSoft");
    if (call == nullptr) return harness::finish();
    const std::wstring first = harness::callText(call);
    harness::checkEqual(first, expected, "getInstallSoft reports the watched fixtures");
    harness::checkBufferConvention(call, first);

    // A program installed after the first call does not show in this process.
    const wchar_t* name = L"AnyTrans Added Later";
    if (harness::addUninstallEntry(L"sysfacts-added", name)) {
        harness::checkEqual(harness::callText(call), first, "the report is kept after an install");
        // A fresh load of the library reads the registry anew.
        FreeLibrary(dll);
        dll = harness::loadSysfacts();
        entries.push_back({std::nullopt, std::wstring(name)});
        harness::checkEqual(harness::callText(harness::exportByName(dll, "getInstallSoft")),
                            expectedReport(entries), "a reload shows the new install");
        RegDeleteKeyW(HKEY_LOCAL_MACHINE,
                      L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\sysfacts-added");
    } else {
        harness::check(false, "the test could add an uninstall entry");
    }
    FreeLibrary(dll);
    return harness::finish();
}
