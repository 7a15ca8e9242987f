// getInstallSoft over uninstall entries that no installer should write:
// values of the wrong type, of odd length, without a terminator, too long;
// key names of 255 characters; a sub-key nobody may open; and 10,000
// entries. The prefix holds the fixed ones; this program adds the rest.
//   baddata_check EXPECTED.txt
#include "harness.h"

#include <aclapi.h>
#include <cstdio>

namespace {

const wchar_t* const kUninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

bool addEntry(const std::wstring& key, const std::wstring& displayName) {
    HKEY entry = nullptr;
    const std::wstring path = std::wstring(kUninstall) + L"\\" + key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &entry,
                        nullptr) != ERROR_SUCCESS)
        return false;
    RegSetValueExW(entry, L"DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>(displayName.c_str()),
                   static_cast<DWORD>((displayName.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(entry);
    return true;
}

// An entry whose key denies every access; true when opening it now fails.
bool addLockedEntry() {
    const std::wstring path = std::wstring(kUninstall) + L"\\sysfacts-locked";
    addEntry(L"sysfacts-locked", L"Tovrel Locked Away");
    ACL empty;
    InitializeAcl(&empty, sizeof(empty), ACL_REVISION);
    SetNamedSecurityInfoW(const_cast<wchar_t*>((L"MACHINE\\" + path).c_str()), SE_REGISTRY_KEY,
                          DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                          nullptr, &empty, nullptr);
    HKEY key = nullptr;
    const LONG status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key);
    if (status == ERROR_SUCCESS) RegCloseKey(key);
    return status != ERROR_SUCCESS;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::printf("usage: baddata_check EXPECTED.txt\n");
        return 2;
    }
    std::wstring expected = harness::readUtf8File(argv[1]);

    const bool locked = addLockedEntry();
    std::printf("a key with an empty DACL %s be opened here\n", locked ? "cannot" : "can still");
    // Sorts after the rest: "t" of "Tovrel" is above "L" of "Long".
    if (!locked) expected.replace(expected.find(L"tovrel long key, "), 0, L"tovrel locked away, ");

    // 10,000 entries; one in a thousand carries the maker's word.
    wchar_t name[64];
    for (int i = 0; i < 10000; ++i) {
        const bool watched = i % 1000 == 0;
        swprintf(name, 64, watched ? L"zz Tovrel Bulk %05d" : L"zz Bulk %05d", i);
        wchar_t key[64];
        swprintf(key, 64, L"sysfacts-bulk-%05d", i);
        if (!addEntry(key, name)) {
            harness::check(false, "the test could add its entries");
            return harness::finish();
        }
        if (watched) expected += std::wstring(L"zz tovrel bulk ") + (name + 15) + L", ";
    }

    HMODULE dll = harness::loadSysfacts();
    harness::Export call = harness::exportByName(dll, "getInstallSoft");
    harness::checkEqual(harness::callText(call), L"\"" + expected + L"\"",
                        "getInstallSoft over bad and many entries");
    FreeLibrary(dll);
    return harness::finish();
}
