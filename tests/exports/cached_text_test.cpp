// The two export bodies over texts that can fail to compose, and a kept
// heap text released as at unload.
#include "exports/cached_text.h"

#include "exports/fixed_text.h"
#include "exports/texts.h"
#include "platform/fake_platform.h"
#include "platform/heap_array.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace sysfacts {
namespace {

using Small = FixedText<8>;

// Counts runs of the composers below, which tells a kept answer from one composed again. Tests
// that read it set it to zero first.
int composed = 0;
bool fits(Small& text) { ++composed; return text.append(L"abc"); }
// With the NUL the quoted text needs 9 units, one more than Small holds.
bool tooLong(Small& text) { ++composed; return text.append(L"abcdef"); }  // 8 with the quotes
// Writes its letters and then reports failure, so a caller that ignored the result would show
// "ab".
bool refuses(Small& text) { ++composed; return text.append(L"ab") && false; }
// The kept wrappers give the bool composers the form copyCachedText takes; their runs are counted
// too.
Composed keptFits(Small& text, const platform::Progress&) { return lastingIf(fits(text)); }
Composed keptTooLong(Small& text, const platform::Progress&) { return lastingIf(tooLong(text)); }
Composed keptRefuses(Small& text, const platform::Progress&) { return lastingIf(refuses(text)); }
Composed passing(Small& text, const platform::Progress&) { ++composed; return text.append(L"now") ? Composed::Temporary : Composed::Failed; }

// The length must exclude the NUL. The buffer comes as a pointer and is read only in here, after
// the call that fills it has run as the other argument.
std::wstring copied(int length, const wchar_t* buffer) {
    EXPECT_EQ(static_cast<std::size_t>(length), std::wstring(buffer).size());
    return buffer;
}

TEST(CopyFreshText, ATextThatDoesNotFitGivesEmptyQuotesNeverACutOne) {
    wchar_t buffer[16] = {};
    EXPECT_EQ(copied(copyFreshText(fits, buffer, 16), buffer), L"\"abc\"");
    // The buffer still holds "abc" from the call before, so the empty quotes must really be
    // written over it.
    EXPECT_EQ(copied(copyFreshText(tooLong, buffer, 16), buffer), L"\"\"");
    EXPECT_EQ(copied(copyFreshText(refuses, buffer, 16), buffer), L"\"\"");
}

TEST(CopyCachedText, AFailedValueKeepsNothingAndIsComposedAgain) {
    composed = 0;
    CachedText<Small> cache;
    wchar_t buffer[16] = {};
    EXPECT_EQ(copied(copyCachedText(cache, keptRefuses, buffer, 16), buffer), L"\"\"");
    EXPECT_EQ(copied(copyCachedText(cache, keptFits, buffer, 16), buffer), L"\"abc\"");
    // This composer would fail if it ran; the answer can only be the text kept by the call before.
    EXPECT_EQ(copied(copyCachedText(cache, keptTooLong, buffer, 16), buffer), L"\"abc\"") << "kept";
    // One run for the refusal and one for the text that fitted; the third call composed nothing.
    EXPECT_EQ(composed, 2);
}

TEST(CopyCachedText, ATemporaryValueIsAnsweredButNotKept) {
    composed = 0;
    CachedText<Small> cache;
    wchar_t buffer[16] = {};
    EXPECT_EQ(copied(copyCachedText(cache, passing, buffer, 16), buffer), L"\"now\"");
    EXPECT_EQ(copied(copyCachedText(cache, passing, buffer, 16), buffer), L"\"now\"");
    EXPECT_EQ(composed, 2) << "composed again";
    // The temporary answers left the cache open, so a lasting value can still fill it. From then
    // on the passing composer is not run, and the count stays at 3.
    EXPECT_EQ(copied(copyCachedText(cache, keptFits, buffer, 16), buffer), L"\"abc\"");
    EXPECT_EQ(copied(copyCachedText(cache, passing, buffer, 16), buffer), L"\"abc\"") << "kept";
    EXPECT_EQ(composed, 3);
}

Composed heapValue(platform::HeapText& text, const platform::Progress&) { return lastingIf(text.append(std::wstring(300, L'h'))); }

TEST(CopyCachedText, AHeapTextReleasedAtUnloadGivesEmptyQuotesToALateCall) {
    fake::reset();
    // Raw storage lets the test run the destructor by hand; an ordinary local would be destroyed a
    // second time at the end of the scope.
    alignas(CachedText<platform::HeapText>) unsigned char storage[sizeof(CachedText<platform::HeapText>)];
    auto* cache = new (storage) CachedText<platform::HeapText>();
    wchar_t buffer[400] = {};
    EXPECT_EQ(copied(copyCachedText(*cache, heapValue, buffer, 400), buffer),
              L"\"" + std::wstring(300, L'h') + L"\"");
    EXPECT_EQ(fake::state().heapBlocksHeld.load(), 1);

    cache->~CachedText();  // what unloading the library does
    EXPECT_EQ(fake::state().heapBlocksHeld.load(), 0) << "released at unload";
    // Empty quotes alone could also mean a failed composition; an unchanged allocation count shows
    // that the late call did not try one.
    const int allocations = fake::state().heapAllocations.load();
    EXPECT_EQ(copied(copyCachedText(*cache, heapValue, buffer, 400), buffer), L"\"\"");
    EXPECT_EQ(fake::state().heapAllocations.load(), allocations) << "nothing composed after unload";
}

struct DecimalCase {
    std::int64_t value;
    // A minimum, filled with leading zeros: 7 with 2 gives 07, while 123 with 2 stays whole.
    int minDigits;
    const wchar_t* text;
};

// INT64_MIN is the edge case: its magnitude does not fit in a signed 64-bit integer, so simply
// negating the value would overflow.
TEST(AppendDecimal, WritesWhatPercentDAndPercent02DWrite) {
    const DecimalCase cases[] = {
        {0, 1, L"0"},          {7, 1, L"7"},       {7, 2, L"07"},   {45, 2, L"45"},
        {123, 2, L"123"},      {-1, 1, L"-1"},     {65535, 1, L"65535"},
        {-2147483648LL, 1, L"-2147483648"},
        {INT64_MIN, 1, L"-9223372036854775808"}, {INT64_MAX, 1, L"9223372036854775807"},
    };
    for (const DecimalCase& c : cases) {
        FixedText<32> text;
        EXPECT_TRUE(appendDecimal(text, c.value, c.minDigits)) << c.value;
        EXPECT_EQ(textOf(text), c.text) << c.value << " with " << c.minDigits << " digits";
    }
}

TEST(FixedText, AnAppendThatDoesNotFitChangesNothing) {
    FixedText<6> text;
    EXPECT_TRUE(text.append(L"abc"));
    EXPECT_FALSE(text.append(L"def")) << "needs 7 units with the NUL";
    EXPECT_EQ(textOf(text), L"abc");
    // The refused append must not have written its first letter over the terminator.
    EXPECT_EQ(text.units[3], L'\0');
    // Five letters and the NUL fill all 6 units, so the refusal before used up no room and the
    // next single character is refused.
    EXPECT_TRUE(text.append(L"de"));
    EXPECT_EQ(textOf(text), L"abcde");
    EXPECT_FALSE(text.append(L'f'));
    FixedText<10> offset;
    // Eight digits, the colon and the NUL take exactly 10 units, so the first two appends succeed
    // and the third, adding 08, makes the chain false.
    EXPECT_FALSE(appendDecimal(offset, 35791394, 2) && offset.append(L':') && appendDecimal(offset, 8, 2))
        << "\"35791394:08\" does not fit in 10 units";
}

}  // namespace
}  // namespace sysfacts
