#include "exports/result.h"

#include "exports/fixed_text.h"
#include "exports/texts.h"
#include "platform/heap_array.h"
#include "case_name.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace sysfacts {
namespace {

// quoted over a fixed text, for readable comparisons.
std::wstring quoted(std::wstring_view value) {
    FixedText<16> text;
    EXPECT_TRUE(sysfacts::quoted(text, [&](FixedText<16>& t) { return t.append(value); }));
    return textOf(text);
}

TEST(Quoted, WrapsTheValueInQuoteCharacters) {
    EXPECT_EQ(quoted(L"abc"), L"\"abc\"");
    EXPECT_EQ(quoted(L""), L"\"\"");
    EXPECT_EQ(quoted(L"\"x\""), L"\"\"x\"\"");
}

struct CopyCase {
    const char* what;
    int capacity;
    bool nullBuffer;
    std::wstring expectedPrefix;  // what the buffer starts with afterwards
    int untouchedFrom;            // first unit that must keep the sentinel
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.what << " (capacity " << c.capacity << ")"; }

class CopyResultCapacity : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyResultCapacity, WritesOnlyWithinTheCapacityAndReturnsTheLength) {
    const CopyCase& c = GetParam();
    const std::wstring text = L"\"abcd\"";  // 6 units
    constexpr wchar_t kSentinel = 0x2A2A;
    std::vector<wchar_t> buffer(16, kSentinel);
    const int length = copyResult(text, c.nullBuffer ? nullptr : buffer.data(), c.capacity);
    EXPECT_EQ(length, 6);
    for (std::size_t i = 0; i < c.expectedPrefix.size(); ++i)
        EXPECT_EQ(buffer[i], c.expectedPrefix[i]) << "unit " << i;
    for (std::size_t i = c.untouchedFrom; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], kSentinel) << "unit " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Capacities, CopyResultCapacity,
    ::testing::Values(CopyCase{"ample", 16, false, std::wstring(L"\"abcd\"\0", 7), 7},
                      CopyCase{"lengthPlusOne", 7, false, std::wstring(L"\"abcd\"\0", 7), 7},
                      CopyCase{"length", 6, false, std::wstring(L"\0", 1), 1},
                      CopyCase{"one", 1, false, std::wstring(L"\0", 1), 1},
                      CopyCase{"zero", 0, false, L"", 0},
                      CopyCase{"minusOne", -1, false, L"", 0},
                      CopyCase{"intMin", INT_MIN, false, L"", 0},
                      CopyCase{"nullBuffer", 16, true, L"", 0}),
    NameFromWhat());

TEST(CopyResult, EmptyQuotedTextHasLengthTwo) {
    wchar_t buffer[3] = {1, 1, 1};
    EXPECT_EQ(copyResult(L"\"\"", buffer, 3), 2);
    EXPECT_EQ(std::wstring(buffer), L"\"\"");
}

}  // namespace
}  // namespace sysfacts
