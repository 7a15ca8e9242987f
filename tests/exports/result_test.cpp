#include "exports/result.h"

#include "exports/fixed_text.h"
#include "exports/texts.h"
#include "platform/guarded_memory.h"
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
    const int length = copyResult(text, buffer.data(), c.capacity);
    EXPECT_EQ(length, 6);
    for (std::size_t i = 0; i < c.expectedPrefix.size(); ++i)
        EXPECT_EQ(buffer[i], c.expectedPrefix[i]) << "unit " << i;
    for (std::size_t i = c.untouchedFrom; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], kSentinel) << "unit " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Capacities, CopyResultCapacity,
    ::testing::Values(CopyCase{"ample", 16, std::wstring(L"\"abcd\"\0", 7), 7},
                      CopyCase{"lengthPlusOne", 7, std::wstring(L"\"abcd\"\0", 7), 7},
                      CopyCase{"length", 6, std::wstring(L"\0", 1), 1},
                      CopyCase{"one", 1, std::wstring(L"\0", 1), 1},
                      CopyCase{"zero", 0, L"", 0},
                      CopyCase{"minusOne", -1, L"", 0},
                      CopyCase{"intMin", INT_MIN, L"", 0}),
    NameFromWhat());

// A null buffer is a question for the length, whatever capacity comes with
// it: nothing is written (a write would fault here) on either the fitting
// or the short path.
TEST(CopyResult, ANullBufferOfAnyCapacityGetsTheLengthAlone) {
    for (const int capacity : {16, 7, 6, 1, 0, -1, INT_MIN})
        EXPECT_EQ(copyResult(L"\"abcd\"", nullptr, capacity), 6) << "capacity " << capacity;
}

// The text at the very end of its storage, the destination exactly as long
// as the capacity says, both followed by a guard page: a copy that reads a
// unit past the text or writes one past the capacity faults in this row.
struct EdgeCase {
    const char* what;
    std::size_t length;
    int capacity;  // relative to the length when lengthRelative
    bool lengthRelative;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.what; }

class CopyResultAtStorageEnds : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(CopyResultAtStorageEnds, ReadsOnlyTheTextAndWritesOnlyTheCapacity) {
    const EdgeCase& c = GetParam();
    std::wstring text(c.length, L'x');
    if (c.length >= 2) text.front() = text.back() = L'"';
    const fake::GuardedText source(text);
    const int capacity = c.lengthRelative ? static_cast<int>(c.length) + c.capacity : c.capacity;
    constexpr wchar_t kSentinel = 0x2A2A;
    fake::GuardedBuffer buffer(capacity > 0 ? static_cast<std::size_t>(capacity) : 1, kSentinel);
    const std::string detail =
        "copyResult, length " + std::to_string(c.length) + ", capacity " + std::to_string(capacity);
    fake::setFaultDetail(detail.c_str());
    const int length = copyResult(source.view(), buffer.data(), capacity);
    EXPECT_EQ(length, static_cast<int>(c.length)) << "capacity " << capacity;
    if (capacity > static_cast<int>(c.length)) {
        for (std::size_t i = 0; i < c.length; ++i) EXPECT_EQ(buffer[i], text[i]) << "unit " << i;
        EXPECT_EQ(buffer[c.length], L'\0') << "capacity " << capacity << ": the NUL";
    } else if (capacity > 0) {
        EXPECT_EQ(buffer[0], L'\0') << "capacity " << capacity << ": a short buffer holds a lone NUL";
        for (int i = 1; i < capacity; ++i) EXPECT_EQ(buffer[i], kSentinel) << "unit " << i;
    } else {
        EXPECT_EQ(buffer[0], kSentinel) << "capacity " << capacity << ": nothing is written";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, CopyResultAtStorageEnds,
    ::testing::Values(EdgeCase{"empty_capacity1", 0, 1, false},
                      EdgeCase{"quotes_lengthPlusOne", 2, 1, true},
                      EdgeCase{"quotes_length", 2, 0, true},
                      EdgeCase{"sixteen_lengthPlusOne", 16, 1, true},
                      EdgeCase{"sixteen_length", 16, 0, true},
                      EdgeCase{"sixteen_ample", 16, 100, true},
                      EdgeCase{"sixteen_zero", 16, 0, false},
                      EdgeCase{"country_lengthPlusOne", 262, 1, true},
                      EdgeCase{"survey_lengthPlusOne", 1025, 1, true},
                      EdgeCase{"survey_length", 1025, 0, true}),
    NameFromWhat());

TEST(CopyResult, EmptyQuotedTextHasLengthTwo) {
    wchar_t buffer[3] = {1, 1, 1};
    EXPECT_EQ(copyResult(L"\"\"", buffer, 3), 2);
    EXPECT_EQ(std::wstring(buffer), L"\"\"");
}

}  // namespace
}  // namespace sysfacts
