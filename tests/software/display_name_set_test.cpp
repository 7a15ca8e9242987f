// The survey's ordered set, against std::set with the same order, over
// names of units from all over the 16-bit range, repeats included.
#include "software/uninstall_scan.h"

#include "platform/fake_platform.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace sysfacts {
namespace {

// Code units as unsigned 16-bit numbers, a prefix first.
struct UnitsBefore {
    bool operator()(const std::wstring& a, const std::wstring& b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](wchar_t x, wchar_t y) {
                                                // The casts make the order independent of the width
                                                // and signedness of wchar_t: 0xFFFF sorts last, not
                                                // before 'A' as a signed -1 would.
                                                return static_cast<std::uint16_t>(x) <
                                                       static_cast<std::uint16_t>(y);
                                            });
    }
};

// Copies the names in the order the set yields them, so comparing the result checks order and
// duplicates at once.
std::vector<std::wstring> contents(const DisplayNameSet& set) {
    std::vector<std::wstring> names;
    for (std::wstring_view name : set) names.emplace_back(name);
    return names;
}

TEST(DisplayNameSet, OrdersLikeAnOrderedSetOfUnsignedUnits) {
    fake::reset();
    // Units that sort differently as signed or as UTF-8, and ASCII of both cases.
    const wchar_t alphabet[] = {L'A', L'a', L'Z', L'z', L' ', L'0', 0x00E9, 0x7FFF,
                                0x8000, 0xD800, 0xE000, 0xFFFF, 0x4E2D};
    // A fixed seed, and mt19937 gives the same sequence everywhere, so a failing round can be
    // repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 20; ++round) {
        DisplayNameSet set;
        std::set<std::wstring, UnitsBefore> expected;
        for (int i = 0; i < 500; ++i) {
            // One to six units. About a sixth of the 500 names have a single unit out of 13, so
            // repeats are bound to turn up.
            std::wstring name(1 + random() % 6, L'?');
            for (wchar_t& unit : name) unit = alphabet[random() % (sizeof alphabet / sizeof alphabet[0])];
            ASSERT_TRUE(set.insert(name));
            expected.insert(name);
        }
        // The names are read only after finish() has succeeded.
        ASSERT_TRUE(set.finish());
        EXPECT_EQ(contents(set), std::vector<std::wstring>(expected.begin(), expected.end()))
            << "round " << round;
    }
    // Each round's set is destroyed by now, so a block still held would be a leak.
    EXPECT_EQ(fake::state().heapBlocksHeld.load(), 0) << "every set gave its storage back";
}

TEST(DisplayNameSet, APrefixComesFirstAndCaseCounts) {
    fake::reset();
    DisplayNameSet set;
    for (const wchar_t* name : {L"iTunes", L"Syncios", L"iTunes", L"iTunesHelper", L"ITUNES", L"i"})
        ASSERT_TRUE(set.insert(name));
    ASSERT_TRUE(set.finish());
    // 'I' (0x49) sorts before 'S' (0x53) and 'i' (0x69), and the second "iTunes" is gone.
    EXPECT_EQ(contents(set),
              (std::vector<std::wstring>{L"ITUNES", L"Syncios", L"i", L"iTunes", L"iTunesHelper"}));
}

TEST(DisplayNameSet, AFailedGrowthLeavesAFailedEmptySet) {
    fake::reset();
    DisplayNameSet set;
    ASSERT_TRUE(set.insert(L"Syncios"));
    // Set after the first insert, so that one succeeds and the heap fails from the next allocation
    // on.
    fake::state().heapFailsFrom = fake::state().heapAllocations.load();
    bool inserted = true;
    // Stops at the first refusal; the limit of 10000 ends the loop if none comes.
    for (int i = 0; inserted && i < 10000; ++i) inserted = set.insert(std::wstring(100, L'n'));
    EXPECT_FALSE(inserted);
    EXPECT_TRUE(set.failed());
    EXPECT_FALSE(set.insert(L"more")) << "failed for good";
    EXPECT_FALSE(set.finish());
    // Even "Syncios", inserted before the failure, no longer counts.
    EXPECT_EQ(set.size(), 0u);
    EXPECT_EQ(fake::state().heapBlocksHeld.load(), 0) << "a failed set holds nothing";
}

}  // namespace
}  // namespace sysfacts
