// Another process uninstalling while the first getInstallSoft walks the
// uninstall key: a program installed throughout must be in the answer.
// Each round adds 5,000 entries that sort ahead of "iTunes Race", starts a
// child that deletes them all as fast as it can, and calls the export on a
// fresh load while it does.
//   survey_race_check ROUNDS
//   survey_race_check delete EVENT   (the child)
#include "harness.h"

#include <string>

namespace {

constexpr int kFillers = 5000;
const wchar_t* const kUninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const wchar_t* const kRaceKey = L"zz sysfacts iTunes Race";

std::wstring fillerName(int i) {
    wchar_t name[64];
    std::swprintf(name, 64, L"sysfacts race filler %05d", i);
    return name;
}

bool addFillers() {
    HKEY uninstall = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstall, 0, KEY_CREATE_SUB_KEY, &uninstall) != ERROR_SUCCESS)
        return false;
    bool added = true;
    for (int i = 0; i < kFillers && added; ++i) {
        HKEY entry = nullptr;
        added = RegCreateKeyExW(uninstall, fillerName(i).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &entry,
                                nullptr) == ERROR_SUCCESS;
        if (!added) break;
        const std::wstring display = L"Race Filler " + std::to_wstring(i);
        RegSetValueExW(entry, L"DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>(display.c_str()),
                       static_cast<DWORD>((display.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(entry);
    }
    RegCloseKey(uninstall);
    return added;
}

void deleteFillers() {
    HKEY uninstall = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstall, 0, KEY_ALL_ACCESS, &uninstall) != ERROR_SUCCESS) return;
    for (int i = 0; i < kFillers; ++i) RegDeleteKeyW(uninstall, fillerName(i).c_str());
    RegCloseKey(uninstall);
}

int deleteChild(const wchar_t* eventName) {
    HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, eventName);
    if (go == nullptr) return 3;
    WaitForSingleObject(go, 30000);
    deleteFillers();
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 2 && std::wstring(argv[1]) == L"delete") return deleteChild(argv[2]);
    const int rounds = argc > 1 ? _wtoi(argv[1]) : 3;
    if (!ok(harness::addUninstallEntry(kRaceKey, L"iTunes Race"), "could not add the iTunes Race entry"))
        return finish();

    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    for (int round = 1; round <= rounds; ++round) {
        harness::ContextScope context("export getInstallSoft, round %d of %d", round, rounds);
        if (!ok(addFillers(), "could not add the %d entries", kFillers)) break;
        const std::wstring eventName = L"sysfacts-survey-race-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                       std::to_wstring(round);
        HANDLE go = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
        std::wstring command = L"\"" + std::wstring(self) + L"\" delete " + eventName;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION child{};
        if (!ok(CreateProcessW(self, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child),
                "cannot start the deleting child (error %lu)", GetLastError()))
            break;
        Sleep(200);  // the child at its wait
        HMODULE dll = harness::loadSysfacts();
        harness::Export survey = harness::exportByName(dll, "getInstallSoft");
        SetEvent(go);
        static wchar_t text[1 << 16];
        const int length = survey(text, 1 << 16);
        const DWORD waited = WaitForSingleObject(child.hProcess, 60000);
        DWORD code = 1;
        GetExitCodeProcess(child.hProcess, &code);
        HKEY uninstall = nullptr;
        DWORD left = 0;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstall, 0, KEY_READ, &uninstall) == ERROR_SUCCESS) {
            RegQueryInfoKeyW(uninstall, nullptr, nullptr, nullptr, &left, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr);
            RegCloseKey(uninstall);
        }
        std::printf("round %d: %d units; %lu entries left after the child\n", round, length, left);
        ok(waited == WAIT_OBJECT_0 && code == 0, "the deleting child did not finish (exit code %lu)", code);
        ok(length > 0 && length < (1 << 16) && std::wstring(text).find(L"itunes race, ") != std::wstring::npos,
           "\"itunes race, \" missing from %s", harness::shown(text).c_str());
        const std::wstring again = harness::callText(survey);
        ok(again == text, "the second call gave %s", harness::shown(again).c_str());
        CloseHandle(child.hProcess);
        CloseHandle(child.hThread);
        CloseHandle(go);
        FreeLibrary(dll);
        deleteFillers();
    }
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, (std::wstring(kUninstall) + L"\\" + kRaceKey).c_str());
    return finish();
}
