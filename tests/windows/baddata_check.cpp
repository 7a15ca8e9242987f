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

// An entry whose key denies every access; true when opening it now fails.
bool addLockedEntry() {
    const std::wstring path = std::wstring(kUninstall) + L"\\sysfacts-locked";
    harness::addUninstallEntry(L"sysfacts-locked", L"Tovrel Locked Away");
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
    // "Tovrel Locked" sorts just before "Tovrel Long" ("c" is below "n").
    if (!locked) {
        const std::size_t at = expected.find(L"tovrel long key, ");
        if (!ok(at != std::wstring::npos, "the expected text has no \"tovrel long key, \""))
            return finish();
        expected.insert(at, L"tovrel locked away, ");
    }

    // 10,000 entries; one in a thousand carries the maker's word.
    wchar_t name[64];
    for (int i = 0; i < 10000; ++i) {
        const bool watched = i % 1000 == 0;
        swprintf(name, 64, watched ? L"zz Tovrel Bulk %05d" : L"zz Bulk %05d", i);
        wchar_t key[64];
        swprintf(key, 64, L"sysfacts-bulk-%05d", i);
        if (!ok(harness::addUninstallEntry(key, name), "the test could not add entry %d of 10,000", i))
            return finish();
        if (watched) expected += std::wstring(L"zz tovrel bulk ") + (name + 15) + L", ";
    }

    HMODULE dll = harness::loadSysfacts();
    harness::Export call = harness::resolveExport(dll, "getInstallSoft");
    if (call != nullptr) {
        const std::wstring text = harness::callText(call), wanted = L"\"" + expected + L"\"";
        ok(text == wanted, "getInstallSoft over bad and many entries: got %s, expected %s",
           harness::shown(text).c_str(), harness::shown(wanted).c_str());
    }
    FreeLibrary(dll);
    return finish();
}
