// Another process installing or uninstalling while the first
// getInstallSoft walks the uninstall key: every program installed
// throughout must be in the answer. 400 watched "iTunes Race" entries sit
// among the others. Each round has two parts, each on a fresh load:
// deletions (5,000 entries added, then deleted by a child as fast as it can
// while the export runs) and insertions (a child adding entries that sort
// ahead of every race entry, one a millisecond, until the export has
// answered, so that every walk of the survey meets them).
//   survey_race_check ROUNDS
//   survey_race_check delete EVENT         (the deleting child)
//   survey_race_check insert EVENT STOP    (the inserting child; exits with the count added)
#include "harness.h"

#include <string>

namespace {

constexpr int kFillers = 5000;
constexpr int kRaceEntries = 400;
constexpr int kMostInserted = 60000;
const wchar_t* const kUninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Race entries and fillers interleave: "sysfacts race 00012 ..." sorts by
// its number; inserted entries ("sysfacts race 0 insert ...") ahead of all.
std::wstring raceKey(int i) {
    wchar_t name[64];
    std::swprintf(name, 64, L"sysfacts race %05d iTunes", i * (kFillers / kRaceEntries));
    return name;
}
std::wstring raceName(int i) {
    wchar_t name[64];
    std::swprintf(name, 64, L"iTunes Race %03d", i);
    return name;
}
std::wstring fillerName(int i) {
    wchar_t name[64];
    std::swprintf(name, 64, L"sysfacts race %05d filler", i);
    return name;
}
std::wstring insertedName(int i) {
    wchar_t name[64];
    std::swprintf(name, 64, L"sysfacts race 0 insert %05d", i);
    return name;
}

bool addEntry(HKEY uninstall, const std::wstring& key, const std::wstring& display) {
    HKEY entry = nullptr;
    if (RegCreateKeyExW(uninstall, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &entry, nullptr) !=
        ERROR_SUCCESS)
        return false;
    RegSetValueExW(entry, L"DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>(display.c_str()),
                   static_cast<DWORD>((display.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(entry);
    return true;
}

HKEY openUninstall(REGSAM access) {
    HKEY uninstall = nullptr;
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstall, 0, access, &uninstall) == ERROR_SUCCESS ? uninstall
                                                                                                 : nullptr;
}

bool addFillers() {
    HKEY uninstall = openUninstall(KEY_CREATE_SUB_KEY);
    if (uninstall == nullptr) return false;
    bool added = true;
    for (int i = 0; i < kFillers && added; ++i)
        added = addEntry(uninstall, fillerName(i), L"Race Filler " + std::to_wstring(i));
    RegCloseKey(uninstall);
    return added;
}

bool addRaceEntries() {
    HKEY uninstall = openUninstall(KEY_CREATE_SUB_KEY);
    if (uninstall == nullptr) return false;
    bool added = true;
    for (int i = 0; i < kRaceEntries && added; ++i) added = addEntry(uninstall, raceKey(i), raceName(i));
    RegCloseKey(uninstall);
    return added;
}

void deleteEntries(std::wstring (*name)(int), int count) {
    HKEY uninstall = openUninstall(KEY_ALL_ACCESS);
    if (uninstall == nullptr) return;
    for (int i = 0; i < count; ++i) RegDeleteKeyW(uninstall, name(i).c_str());
    RegCloseKey(uninstall);
}

void deleteFillers() { deleteEntries(fillerName, kFillers); }

int deleteChild(const wchar_t* eventName) {
    HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, eventName);
    if (go == nullptr) return 3;
    WaitForSingleObject(go, 30000);
    deleteFillers();
    return 0;
}

// Adds entries until stop is set; the exit code is how many.
int insertChild(const wchar_t* goName, const wchar_t* stopName) {
    HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, goName);
    HANDLE stop = OpenEventW(SYNCHRONIZE, FALSE, stopName);
    HKEY uninstall = openUninstall(KEY_CREATE_SUB_KEY);
    if (go == nullptr || stop == nullptr || uninstall == nullptr) return 0;
    WaitForSingleObject(go, 30000);
    int added = 0;
    while (added < kMostInserted && WaitForSingleObject(stop, 0) == WAIT_TIMEOUT) {
        if (!addEntry(uninstall, insertedName(added), L"Race Insert " + std::to_wstring(added))) break;
        ++added;
        Sleep(1);
    }
    RegCloseKey(uninstall);
    return added;
}

struct Child {
    PROCESS_INFORMATION process{};
    bool started = false;
    Child(const std::wstring& arguments) {
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring command = L"\"" + std::wstring(self) + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        started = CreateProcessW(self, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    }
    // The exit code, or -1 when it did not end within a minute.
    long wait() {
        if (!started || WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        return static_cast<long>(code);
    }
    ~Child() {
        if (!started) return;
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
};

std::wstring eventName(const char* what, int round) {
    return L"sysfacts-survey-race-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::wstring(what, what + 1) +
           std::to_wstring(round);
}

// The race entries missing from a report, by number.
std::string missing(const std::wstring& report) {
    std::string names;
    int count = 0;
    for (int i = 0; i < kRaceEntries; ++i) {
        std::wstring low = raceName(i);
        for (wchar_t& unit : low) unit = unit >= L'A' && unit <= L'Z' ? static_cast<wchar_t>(unit + 32) : unit;
        if (report.find(low + L", ") != std::wstring::npos) continue;
        if (++count <= 5) names += (names.empty() ? "" : ", ") + std::to_string(i);
    }
    return count == 0 ? std::string() : std::to_string(count) + " of " + std::to_string(kRaceEntries) + " (" + names +
                                             (count > 5 ? ", ..." : "") + ")";
}

// One fresh load's first getInstallSoft while a child churns the key, set
// going by go; stop, when given, is set once the export has answered.
void surveyDuringChurn(const char* part, Child& child, HANDLE go, HANDLE stop) {
    harness::ContextScope context("%s", part);
    if (!ok(child.started, "cannot start the child (error %lu)", GetLastError())) return;
    Sleep(200);  // the child at its wait
    HMODULE dll = harness::loadSysfacts();
    harness::Export survey = harness::exportByName(dll, "getInstallSoft");
    SetEvent(go);
    static wchar_t text[1 << 16];
    const int length = survey(text, 1 << 16);
    if (stop != nullptr) SetEvent(stop);
    const long code = child.wait();
    DWORD left = 0;
    if (HKEY uninstall = openUninstall(KEY_READ)) {
        RegQueryInfoKeyW(uninstall, nullptr, nullptr, nullptr, &left, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr);
        RegCloseKey(uninstall);
    }
    std::printf("%s: %d units; child's count %ld, %lu entries after it\n", part, length, code, left);
    ok(code >= 0, "the child did not finish");
    const std::string lost = length > 0 && length < (1 << 16) ? missing(text) : "all";
    ok(lost.empty(), "race entries missing from the answer: %s", lost.c_str());
    const std::wstring again = harness::callText(survey);
    ok(again == text, "the second call gave %s", harness::shown(again).c_str());
    FreeLibrary(dll);
    if (stop != nullptr && code > 0) deleteEntries(insertedName, static_cast<int>(code));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 2 && std::wstring(argv[1]) == L"delete") return deleteChild(argv[2]);
    if (argc > 3 && std::wstring(argv[1]) == L"insert") return insertChild(argv[2], argv[3]);
    const int rounds = argc > 1 ? _wtoi(argv[1]) : 3;
    if (!ok(addRaceEntries(), "could not add the %d race entries", kRaceEntries)) return finish();

    for (int round = 1; round <= rounds; ++round) {
        harness::ContextScope context("export getInstallSoft, round %d of %d", round, rounds);
        if (!ok(addFillers(), "could not add the %d entries", kFillers)) break;
        const std::wstring deleteGo = eventName("delete", round);
        HANDLE go = CreateEventW(nullptr, TRUE, FALSE, deleteGo.c_str());
        {
            Child deleting(L"delete " + deleteGo);
            surveyDuringChurn("deletions", deleting, go, nullptr);
        }
        CloseHandle(go);
        deleteFillers();

        const std::wstring insertGo = eventName("insert", round), insertStop = eventName("stop", round);
        go = CreateEventW(nullptr, TRUE, FALSE, insertGo.c_str());
        HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, insertStop.c_str());
        {
            Child inserting(L"insert " + insertGo + L" " + insertStop);
            surveyDuringChurn("insertions", inserting, go, stop);
        }
        CloseHandle(go);
        CloseHandle(stop);
    }
    deleteEntries(raceKey, kRaceEntries);
    return finish();
}
