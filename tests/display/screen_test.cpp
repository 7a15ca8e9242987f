/*
 * Checks the diagonal calculation directly against a table, then the size and resolution texts
 * through the exports, with a fake platform supplying the millimetres, pixels and failures. The
 * Screen fixture resets that fake before a test and checks afterwards that no device context is
 * still held, so a test only sets fields and calls an export. Tests that change the locales or
 * MXCSR collect their results first, restore the state, and only then compare, so that a failure
 * is reported under normal settings.
 */
#include "display/screen.h"

#include "display/diagonal.h"
#include "display/diagonal_cases.h"

#include "case_name.h"

#include "exports/export_calls.h"
#include "platform/fake_platform.h"
#include "sysfacts.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <locale>
#include <string>
#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace sysfacts {
namespace testing {
// Must stand in the namespace of DiagonalCase: gtest finds it by argument-dependent lookup.
void PrintTo(const DiagonalCase& c, std::ostream* os) { *os << c.widthMm << "x" << c.heightMm; }
}  // namespace testing
namespace {

using testing::DiagonalCase;

class Diagonal : public ::testing::TestWithParam<DiagonalCase> {};

TEST_P(Diagonal, IsRoundedHalfUpToTenthsOfAnInch) {
    EXPECT_EQ(diagonalTenthsOfInch(GetParam().widthMm, GetParam().heightMm), GetParam().tenths);
    // A fused multiply-add rounds only one of the two squares on its own, so the swapped order can
    // show a difference that the first order hides.
    EXPECT_EQ(diagonalTenthsOfInch(GetParam().heightMm, GetParam().widthMm), GetParam().tenths)
        << "width and height swapped";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Diagonal, ::testing::ValuesIn(testing::kDiagonalCases),
    [](const auto& info) {
        // Gives names such as mm344x194. gtest accepts only letters, digits and underscores and
        // refuses duplicates, so a size may stand in the table only once.
        return "mm" + std::to_string(info.param.widthMm) + "x" + std::to_string(info.param.heightMm);
    });

class Screen : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
    void TearDown() override { EXPECT_EQ(system.screenDcsHeld.load(), 0) << "a DC was kept"; }
    // Bound when the fixture is constructed, before SetUp runs, so the reset has to change this
    // state in place.
    fake::State& system = fake::state();
};

TEST_F(Screen, InchTextHasOneDecimal) {
    // The quotes are part of the exported text. For 344x194 the root of 155972 is 394.93 mm, or
    // 15.549 inches, which rounds to 155 tenths and is written 15.5.
    for (const auto& [width, height, text] :
         {std::tuple{598, 336, L"\"27.0\""}, std::tuple{344, 194, L"\"15.5\""},
          std::tuple{0, 0, L"\"0.0\""}, std::tuple{160, 90, L"\"7.2\""}}) {
        system.widthMm = width;
        system.heightMm = height;
        EXPECT_EQ(callExport(getScreenInch), text) << width << "x" << height;
    }
}

TEST_F(Screen, PixelTextJoinsWidthAndHeight) {
    system.screenWidth = 800;
    system.screenHeight = 600;
    EXPECT_EQ(callExport(getScreenPixel), L"\"800*600\"");
    // A second size in the same test: an export that kept its first text would still answer
    // 800*600.
    system.screenWidth = 0;
    system.screenHeight = 0;
    EXPECT_EQ(callExport(getScreenPixel), L"\"0*0\"") << "a failed query is 0, and the change shows";
}

TEST_F(Screen, NoDeviceContextGivesZeroWithoutCallingOnNull) {
    system.screenDcFails = true;
    // With a device context these sizes give 15.5, so the 0.0 can only come from the failed one.
    system.widthMm = 344;
    system.heightMm = 194;
    EXPECT_EQ(callExport(getScreenInch), L"\"0.0\"");
    EXPECT_EQ(system.deviceCapsOnNull.load(), 0);
}

// Groups digits in threes with "," and writes "," as the decimal point.
struct GroupingPunct : std::numpunct<wchar_t> {
    wchar_t do_decimal_point() const override { return L','; }
    wchar_t do_thousands_sep() const override { return L','; }
    // The character with value 3, not the digit; the last group size repeats, so 12345678 would
    // become 12,345,678.
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(Screen, TextsIgnoreTheHostsGlobalLocales) {
    // The locale object owns the new facet and deletes it with its last copy.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new GroupingPunct));
    // Where this locale is not installed the call changes nothing, and the C++ global locale set
    // above still tests the grouping.
    std::setlocale(LC_ALL, "de_DE.UTF-8");  // where the host has it
    system.screenWidth = 12345;
    system.screenHeight = 67890;
    // 100000 / 25.4 is 3937.0 inches: four digits before the point, enough for a grouping
    // separator to show.
    system.widthMm = 100000;
    const std::wstring pixels = callExport(getScreenPixel);
    const std::wstring inches = callExport(getScreenInch);
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(pixels, L"\"12345*67890\"");
    EXPECT_EQ(inches, L"\"3937.0\"");
}

#if defined(__x86_64__)
// The caller's MXCSR, as a host may leave it: the diagonal must neither trap
// (an unmasked inexact exception at the square root ended the host) nor
// follow the rounding mode, and the caller's MXCSR, flags included, must be
// as it was afterwards.
struct MxcsrCase {
    const char* what;
    unsigned int mxcsr;
};

void PrintTo(const MxcsrCase& c, std::ostream* os) { *os << c.what; }

class CallerMxcsr : public ::testing::TestWithParam<MxcsrCase> {};

TEST_P(CallerMxcsr, TheDiagonalIsTheSameAndTheCallersStateIsKept) {
    // Sizes a screen reports, and ones above 10^8 mm whose last digit
    // follows the rounding mode when nothing fixes it (up for the first
    // two, down and toward zero for the next two).
    const std::pair<int, int> sizes[] = {{344, 194},          {271, 203},
                                         {524, 175},          {1949, 108},
                                         {333751761, 1421055822}, {1358926613, 344317070},
                                         {1513136291, 1549517580}, {319203391, 557141459},
                                         {INT_MAX, INT_MAX}};
    std::int64_t expected[sizeof sizes / sizeof sizes[0]];
    // Computed under the MXCSR the test starts with, as the reference for each altered state.
    for (std::size_t i = 0; i < std::size(sizes); ++i)
        expected[i] = diagonalTenthsOfInch(sizes[i].first, sizes[i].second);
    const unsigned int original = _mm_getcsr();
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        _mm_setcsr(GetParam().mxcsr);
        const std::int64_t tenths = diagonalTenthsOfInch(sizes[i].first, sizes[i].second);
        // Read before anything else can raise a flag, then restored before the expectations, whose
        // own code could trap with exceptions unmasked.
        const unsigned int after = _mm_getcsr();
        _mm_setcsr(original);
        EXPECT_EQ(tenths, expected[i]) << GetParam().what << ", " << sizes[i].first << "x" << sizes[i].second;
        // Compares the whole register: an inexact root that left its sticky flag behind would fail
        // here, as would clearing flags the caller had set.
        EXPECT_EQ(after, GetParam().mxcsr) << GetParam().what << ": the caller's MXCSR changed";
    }
}

// Variations on the default 0x1F80: bit 12 masks the inexact exception, bits 13 and 14 select the
// rounding, bits 15 and 6 are the two denormal modes, and the low six bits are the sticky flags.
INSTANTIATE_TEST_SUITE_P(
    States, CallerMxcsr,
    ::testing::Values(MxcsrCase{"inexact unmasked", 0x0F80}, MxcsrCase{"every exception unmasked", 0x0000},
                      MxcsrCase{"round down", 0x3F80}, MxcsrCase{"round up", 0x5F80},
                      MxcsrCase{"round toward zero", 0x7F80},
                      MxcsrCase{"flush to zero, denormals are zero", 0x9FC0},
                      MxcsrCase{"sticky flags already set", 0x1FBF}),
    NameFromWhat());
#endif

}  // namespace
}  // namespace sysfacts
