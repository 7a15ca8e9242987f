// --explain, software: what each of the survey's rules did with each
// uninstall entry, with the library's own words and tests (header-only).
#include "explain_sections.h"

#include "software/uninstall_scan.h"
#include "software/watched_report.h"

#include <algorithm>

namespace probe {

using namespace sections;

namespace sections {

// Replays the survey's rules over the gathered entries, one view after the other, and sets the
// result beside what getInstallSoft answered. The current user's entries are counted separately at
// the end.
void explainSoftware(const ProbeFacts& facts, std::vector<Fact>& out) {
    const SoftwareFacts& sw = facts.software;
    Facts f{out, "software"};
    f.add("wow64", flag(sw.wow64), "IsWow64Process",
          sw.wow64 ? u"the second view is the 64-bit one, reached with KEY_WOW64_64KEY"
                   : u"the second view is the Wow6432Node key");
    // Shared by both views, so a program that appears in each is counted as a duplicate in the
    // second. This makes the order of the views matter.
    std::vector<std::u16string> collected;
    int reported = 0;
    const char* const names[] = {"firstView", "secondView"};
    for (int i = 0; i < 2; ++i) {
        const UninstallView& view = sw.views[i];
        const std::string name = names[i];
        f.add(name, text(u"HKLM\\" + widen(view.path)), "RegOpenKeyExW, " + view.access,
              view.opened ? u"" : u"the key could not be opened: nothing read from this view");
        // Adds this view's names to the collected ones before the next view is counted.
        const SurveyCounts c = countView(view.entries, collected);
        reported += c.reported;
        f.add(name + "Entries", count(c.held), "RegQueryInfoKeyW, RegEnumKeyExW");
        f.add(name + "NotOpened", count(c.notOpened), "RegOpenKeyExW of the entry, KEY_READ");
        f.add(name + "Parent", count(c.parent), "RegQueryValueExW ParentKeyName",
              u"updates and parts of another entry");
        f.add(name + "NoName", count(c.noName), "RegQueryValueExW DisplayName");
        f.add(name + "Microsoft", count(c.microsoft), "DisplayName holds \"Microsoft\"");
        f.add(name + "Duplicate", count(c.duplicate), "DisplayName collected before");
        f.add(name + "NoWatchedWord", count(c.noWatchedWord), "DisplayName against the watched words",
              u"neither the maker word nor a watched product");
        f.add(name + "Reported", count(c.reported), "DisplayName against the watched words");
    }
    const std::u16string report = answerValue(facts, "getInstallSoft");
    long long items = 0;
    for (std::size_t at = report.find(u", "); at != std::u16string::npos; at = report.find(u", ", at + 2)) ++items;
    // A reported name may itself hold ", ": count what this read would report.
    f.add("reported", count(reported), "both views",
          items >= reported ? u""
                            : u"getInstallSoft holds fewer names: the DLL keeps its first answer for the process, "
                              u"so programs installed since are missing until it is loaded again");

    int userWatched = 0;
    // A fresh list: a program installed both for the machine and for this user is not taken for a
    // duplicate here.
    std::vector<std::u16string> userCollected;
    const SurveyCounts user = countView(sw.userEntries, userCollected);
    userWatched = user.reported;
    // A key that could not be opened shows as zero, not as absent.
    f.add("userEntries", sw.userOpened ? count(user.held) : count(0),
          "RegQueryInfoKeyW HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
          u"installs for one user only; the survey reads HKEY_LOCAL_MACHINE by design and never these "
          u"(nor Store apps, which have no uninstall key)");
    f.add("userWatched", count(userWatched), "HKCU DisplayName against the watched words",
          userWatched > 0 ? u"installed for this user only, so getInstallSoft does not list them" : u"");
}

}  // namespace sections

// The name is lowered before the library's test sees it, so the watched words are compared with
// lower-case text. The entry keeps its own spelling.
bool isWatched(const std::u16string& displayName) {
    std::wstring low = wide(displayName);
    for (wchar_t& unit : low) unit = sysfacts::lowerAscii(unit);
    return sysfacts::isWatchedName(low);
}

// Puts each entry into exactly one count, by the first rule that applies, so the counts below add
// up to held. The caller owns the collected names and decides which calls share them.
SurveyCounts countView(const std::vector<UninstallEntry>& entries, std::vector<std::u16string>& collected) {
    SurveyCounts c;
    c.held = static_cast<int>(entries.size());
    for (const UninstallEntry& entry : entries) {
        // Comes first because an entry that did not open has no values; it would otherwise be
        // counted as one without a name.
        if (!entry.opened) {
            ++c.notOpened;
        } else if (!entry.parentKeyName.empty()) {
            // Counted before the name is looked at: an update with a parent does not enter the
            // collected names and cannot turn a later entry into a duplicate.
            ++c.parent;
        } else if (entry.displayName.empty()) {
            ++c.noName;
        } else if (sysfacts::contains(wide(entry.displayName), sysfacts::excludedWord)) {
            // The name is passed in its original case, unlike in isWatched. Names dropped here are
            // not collected, so a second one counts here again and not as a duplicate.
            ++c.microsoft;
        } else if (std::find(collected.begin(), collected.end(), entry.displayName) != collected.end()) {
            // Names are compared whole and with their case, so "Tool" and "tool" are two names.
            ++c.duplicate;
        } else {
            // Collected before the watched test, so an unwatched name seen twice counts once under
            // noWatchedWord and once as a duplicate.
            collected.push_back(entry.displayName);
            if (isWatched(entry.displayName))
                ++c.reported;
            else
                ++c.noWatchedWord;
        }
    }
    return c;
}

}  // namespace probe
