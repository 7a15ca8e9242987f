// Each export keeps its answer, or works it out on every call, as the
// library's list says (exports.json's "kept"): the machine changes after
// the first call, and a kept answer stays while the others follow.
#include "exports/export_calls.h"
#include "exports/export_list.h"
#include "platform/fake_platform.h"
#include "software/registry_fixture.h"
#include "sysfacts.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <ostream>
#include <string>

namespace sysfacts {
namespace {

// One row of the library's list: the export's name, the function to call and whether its first
// answer must stay.
struct Listed {
    const char* name;
    ExportFunction function;
    bool kept;
};
// The same token gives both the printed name and the function's address, so the two cannot drift
// apart.
#define SYSFACTS_LISTED(name, ordinal, kept) Listed{#name, name, kept != 0},
const Listed kListed[] = {SYSFACTS_EXPORTS_SHOWN(SYSFACTS_LISTED)};
#undef SYSFACTS_LISTED
void PrintTo(const Listed& e, std::ostream* os) { *os << e.name << (e.kept ? " (kept)" : " (every call)"); }

class KeptAnswers : public Registry, public ::testing::WithParamInterface<Listed> {
protected:
    // One machine, then another that differs in every fact.
    void firstMachine() {
        system.version = {6, 1, 7601, 1};
        // Stays set for the second machine too, so osDetail rests on system.version alone and
        // follows it from 6.1 to 6.3.
        system.ntdllMissing = true;
        system.uiLanguage = 1033;
        system.timeZone.bias = -330;
        // wcsncpy fills the rest of the 32 units with NULs, so no tail of an earlier name
        // survives.
        std::wcsncpy(system.timeZone.standardName, L"India Standard Time", 32);
        system.country = L"India";
        add(own(), L"iTunes");
        system.screenWidth = 1920;
        system.screenHeight = 1080;
        system.widthMm = 344;
        system.heightMm = 194;
    }
    void secondMachine() {
        system.version = {6, 3, 9600, 1};
        system.uiLanguage = 1031;
        system.timeZone.bias = 60;
        std::wcsncpy(system.timeZone.standardName, L"Azores Standard Time", 32);
        system.country = L"Portugal";
        own().entries.clear();
        add(own(), L"Syncios");
        system.screenWidth = 800;
        system.screenHeight = 600;
        // The diagonal goes from about 395 mm (15.5 inches) to about 640 mm (25.2), so
        // getScreenInch changes apart from the pixel counts.
        system.widthMm = 500;
        system.heightMm = 400;
    }
};

TEST_P(KeptAnswers, AsTheListSays) {
    const Listed& e = GetParam();
    firstMachine();
    // This call must come before the switch, since a kept export fixes its text here.
    const std::wstring first = callExport(e.function);
    secondMachine();
    const std::wstring second = callExport(e.function);
    // An unkept export passes only if its fact differs between the machines, so a new export needs
    // a differing value in both.
    if (e.kept)
        EXPECT_EQ(second, first) << e.name << " is kept in exports.json, but its answer followed the machine";
    else
        EXPECT_NE(second, first) << e.name
                                 << " is not kept in exports.json, but its answer stayed when the machine changed";
}

INSTANTIATE_TEST_SUITE_P(Exports, KeptAnswers, ::testing::ValuesIn(kListed),
                         [](const ::testing::TestParamInfo<Listed>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sysfacts
