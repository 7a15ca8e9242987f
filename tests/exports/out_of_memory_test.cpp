// The process heap refusing to grow while the survey composes its text:
// the export gives the empty quoted text, keeps nothing, leaks nothing and
// tries again on the next call. The six other answers need no heap at all.
#include "exports/export_calls.h"
#include "exports/texts.h"
#include "platform/fake_platform.h"
#include "software/registry_fixture.h"
#include "sysfacts.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <set>
#include <string>

namespace sysfacts {
namespace {

class OutOfMemory : public Registry {
protected:
    void SetUp() override {
        Registry::SetUp();
        fake::windows7(system);
        system.timeZone.bias = -60;
        system.country = L"Germany";
        system.screenWidth = 1280;
        system.screenHeight = 1024;
        system.widthMm = 344;
        system.heightMm = 194;
        system.wow64 = true;
        // Enough names, long and short, for the set and the report to grow
        // several times.
        for (int i = 0; i < 300; ++i)
            add(i % 2 == 0 ? own() : withWow64_64Key(), L"Program " + std::to_wstring(i) + std::wstring(i % 40, L'x'));
        for (int i = 0; i < 40; ++i) add(own(), L"iTunes " + std::to_wstring(i) + std::wstring(i, L'y'));
        add(withWow64_64Key(), L"Syncios");
    }
    // The whole text, however long.
    static std::wstring wholeText(ExportFunction exported) {
        std::wstring text(static_cast<std::size_t>(exported(nullptr, 0)) + 1, L'?');
        const int length = exported(&text[0], static_cast<int>(text.size()));
        EXPECT_EQ(static_cast<std::size_t>(length) + 1, text.size()) << "the length changed";
        text.resize(std::wcslen(text.c_str()));
        return text;
    }
    void failHeapAfter(int growths) { system.heapFailsFrom = system.heapAllocations.load() + growths; }
};

TEST_F(OutOfMemory, EveryFailedGrowthGivesEmptyQuotesKeepsNothingAndIsRetried) {
    // The names are ASCII, so std::set's order is the library's here.
    std::set<std::wstring> watched = {L"Syncios"};
    for (int i = 0; i < 40; ++i) watched.insert(L"iTunes " + std::to_wstring(i) + std::wstring(i, L'y'));
    std::wstring expected = L"\"";
    for (const std::wstring& name : watched) expected += loweredText(name) + L", ";
    expected += L"\"";

    // Fail the first growth, then the second, and so on, until the survey
    // needs no more than the heap gives.
    int failedAt = 0;
    std::wstring text;
    for (;; ++failedAt) {
        failHeapAfter(failedAt);
        text = wholeText(getInstallSoft);
        if (text != L"\"\"") break;
        EXPECT_EQ(system.heapBlocksHeld.load(), 0) << "growth " << failedAt << ": a block was kept";
        EXPECT_EQ(system.regKeysHeld.load(), 0) << "growth " << failedAt << ": a key was left open";
        ASSERT_LT(failedAt, 10000) << "the survey never completed";
    }
    EXPECT_GT(failedAt, 5) << "the survey grew its storage only " << failedAt << " times";
    EXPECT_EQ(text, expected);

    // Kept now: the heap failing again changes nothing, and only the kept
    // text is still held.
    EXPECT_EQ(system.heapBlocksHeld.load(), 1);
    failHeapAfter(0);
    EXPECT_EQ(wholeText(getInstallSoft), text);
}

TEST_F(OutOfMemory, TheBoundedAnswersNeedNoHeap) {
    failHeapAfter(0);
    EXPECT_EQ(callExport(osDetail), L"\"Microsoft Windows 7 (6.1.7601)\"");
    EXPECT_EQ(callExport(osLanguage), L"\"1033\"");
    EXPECT_EQ(callExport(osCountry), L"\"Germany\"");
    EXPECT_EQ(callExport(osTimezone), L"\"GMT+01:00()\"");
    EXPECT_EQ(callExport(getScreenPixel), L"\"1280*1024\"");
    EXPECT_EQ(callExport(getScreenInch), L"\"15.5\"");
    EXPECT_EQ(system.heapAllocations.load(), 0);
    EXPECT_EQ(callExport(getInstallSoft), L"\"\"") << "the survey does need the heap";
}

}  // namespace
}  // namespace sysfacts
