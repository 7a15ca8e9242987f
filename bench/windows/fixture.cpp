// Writes the survey's registry fixture into the (throw-away) prefix it runs
// in: ENTRIES uninstall entries in each registry view, a mix like a busy
// machine's: updates naming a parent entry, Microsoft components, a few
// watched products, long names, entries without a display name, and names
// that both views hold. The same arguments always give the same fixture.
//   bench-fixture ENTRIES [REPORT.txt]
// Prints the number of display names that the survey should collect, and
// writes the report the survey should give, worked out the plain way (each
// entry's parent, then its name; an ordered set; the watched names
// lowered), without the quotes, as UTF-8 to REPORT.txt when given.
#include "software/watched_report.h"
#include "timing.h"

#include <set>
#include <string>

namespace {

const wchar_t* const kUninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

struct Random {
    unsigned long long state;
    unsigned next() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<unsigned>(state >> 33);
    }
    unsigned below(unsigned n) { return next() % n; }
};

std::wstring format(const wchar_t* pattern, unsigned a, unsigned b = 0, unsigned c = 0) {
    wchar_t text[300];
    _snwprintf(text, 300, pattern, a, b, c);
    text[299] = L'\0';
    return text;
}

const wchar_t* const kVendors[] = {L"Adobe", L"Oracle", L"Mozilla", L"Google", L"NVIDIA", L"Intel",
                                   L"Realtek", L"VideoLAN", L"Python", L"Zoom", L"Dell", L"Lenovo",
                                   L"Corsair", L"Logitech", L"Valve", L"Epic Games", L"7-Zip", L"Git"};
const wchar_t* const kProducts[] = {L"Runtime", L"Driver", L"Update Helper", L"Toolkit", L"Client",
                                    L"Player", L"Studio", L"Launcher", L"SDK", L"Audio Console"};
const wchar_t* const kWatched[] = {L"iTunes", L"AnyTrans %u", L"Syncios Data Transfer %u",
                                   L"Wondershare MobileTrans %u.%u", L"Tovrel Phone Helper %u",
                                   L"iTools %u", L"IOTransfer %u", L"Wondershare Dr.Fone %u.%u"};

struct Entry {
    std::wstring key;
    std::wstring parent;       // empty: none
    std::wstring displayName;  // empty: none
};

// Names of entries at the same index agree across views for one in five
// ordinary entries, as for a program installed in both.
Entry makeEntry(unsigned view, unsigned index, Random& random) {
    Entry e;
    e.key = format(L"{%08X-%04X-4000-8000-%012u}", 0x5F000000u + index, view, index);
    const unsigned kind = random.below(1000);
    const unsigned shared = index % 5 == 0 ? 0 : view;
    if (kind < 4) {
        // A watched product's own update: listed only from an entry without a parent.
        e.parent = format(L"{%08X-0000-4000-8000-000000000000}", 0x5F000000u + index / 7);
        e.displayName = format(kWatched[random.below(8)], 1 + index % 9, index % 3);
    } else if (kind < 80) {
        e.parent = format(L"{%08X-0000-4000-8000-000000000000}", 0x5F000000u + index / 7);
        e.displayName = format(L"Security Update for Component %u (KB%u)", index / 7, 5000000 + index);
    } else if (kind < 84) {
        // The same watched name in both views, with a parent in the first only.
        if (view == 0) e.parent = L"{5F000000-0000-4000-8000-000000000000}";
        e.displayName = format(L"iTunes Shared %u", index % 50);
    } else if (kind < 180) {
        e.displayName = format(L"Microsoft Visual C++ 2015-2022 Redistributable (x86) - 14.%u.%u", 30 + view, index);
    } else if (kind < 185) {
        e.displayName = format(kWatched[random.below(8)], 1 + index % 9, index % 3);
    } else if (kind < 235) {
        e.displayName = format(L"%u ", index);
        const unsigned length = 200 + random.below(56);  // up to 255 characters, what a value offer holds
        while (e.displayName.size() < length) e.displayName += L"Extended Edition with Long Title ";
        e.displayName.resize(length);
    } else if (kind < 285) {
        // no DisplayName at all
    } else {
        e.displayName = std::wstring(kVendors[index % 18]) + L" " + kProducts[(index / 18) % 10] +
                        format(L" %u.%u", shared * 100000 + index, index % 7);
    }
    return e;
}

void setText(HKEY key, const wchar_t* name, const std::wstring& value) {
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

std::wstring lowered(std::wstring text) {
    for (wchar_t& unit : text)
        if (unit >= L'A' && unit <= L'Z') unit = static_cast<wchar_t>(unit + 32);
    return text;
}

// The names in the set's order (wchar_t is an unsigned 16-bit unit here).
std::wstring expectedReport(const std::set<std::wstring>& names) {
    std::wstring report;
    for (const std::wstring& name : names) {
        const std::wstring low = lowered(name);
        bool watched = low.find(lowered(sysfacts::makerWord)) != std::wstring::npos;
        for (const wchar_t* product : sysfacts::watchedProductNames)
            watched = watched || low.find(lowered(product)) != std::wstring::npos;
        if (watched) report += low + L", ";
    }
    return report;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const unsigned entries = argc > 1 ? static_cast<unsigned>(_wtoi(argv[1])) : 10000;
    std::set<std::wstring> expected;
    const REGSAM views[] = {KEY_WOW64_32KEY, KEY_WOW64_64KEY};
    for (unsigned view = 0; view < 2; ++view) {
        HKEY uninstall = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kUninstall, 0, nullptr, 0, KEY_ALL_ACCESS | views[view],
                            nullptr, &uninstall, nullptr) != ERROR_SUCCESS) {
            std::fprintf(stderr, "bench-fixture: cannot create the uninstall key of view %u\n", view);
            return 2;
        }
        Random random{0x5EEDull + view};
        for (unsigned index = 0; index < entries; ++index) {
            const Entry e = makeEntry(view, index, random);
            HKEY key = nullptr;
            if (RegCreateKeyExW(uninstall, e.key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                nullptr) != ERROR_SUCCESS) {
                std::fprintf(stderr, "bench-fixture: cannot create entry %u of view %u\n", index, view);
                return 2;
            }
            // The values a real entry carries besides the two the survey reads.
            setText(key, L"UninstallString", L"\"C:\\Program Files\\Vendor\\uninstall.exe\" /S");
            setText(key, L"Publisher", kVendors[index % 18]);
            setText(key, L"DisplayVersion", format(L"%u.%u.%u", index % 9, index % 13, index));
            if (!e.parent.empty()) setText(key, L"ParentKeyName", e.parent);
            if (!e.displayName.empty()) setText(key, L"DisplayName", e.displayName);
            setText(key, L"InstallLocation", L"C:\\Program Files\\Vendor\\");
            RegCloseKey(key);
            if (e.parent.empty() && !e.displayName.empty() &&
                e.displayName.find(L"Microsoft") == std::wstring::npos)
                expected.insert(e.displayName);
        }
        RegCloseKey(uninstall);
    }
    std::printf("%u\n", static_cast<unsigned>(expected.size()));
    if (argc > 2 && !bench::writeUtf8(argv[2], expectedReport(expected))) return 2;
    return 0;
}
