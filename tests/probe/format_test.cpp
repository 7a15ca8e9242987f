/*
 * Checks how UTF-16 answers become UTF-8, JSON and the aligned table, and that the probe's list of
 * exports agrees with the library's. The JSON cases go both ways: the literal must match the
 * expected one, and decoding it must give the first text back. The table cases cover the stricter
 * rule for display, where invisible units are escaped that JSON keeps. Texts are compared unit by
 * unit through sameUnits, because a comparison in UTF-8 would hide lone surrogates.
 */
#include "format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <vector>

namespace probe {
namespace {

// Shows a UTF-16 text in a failure message, units beyond ASCII as \uXXXX
// and a backslash doubled, so that an escape and the unit it stands for
// look different.
std::string shown(const std::u16string& text) {
    std::string out;
    for (const char16_t unit : text) {
        if (unit == u'\\') {
            out += "\\\\";
        } else if (unit >= 0x20 && unit < 0x7F) {
            out += static_cast<char>(unit);
        } else {
            // Backslash, u, four digits and the terminating zero take 7 bytes; a 16-bit unit never
            // needs more than four digits.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit));
            out += escape;
        }
    }
    return out;
}

// The same units, one for one; the failure shows both texts.
testing::AssertionResult sameUnits(const std::u16string& actual, const std::u16string& expected) {
    if (actual == expected) return testing::AssertionSuccess();
    // Counts from zero. When one text is the beginning of the other, the index is the length of
    // the shorter one.
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return testing::AssertionFailure() << "got \"" << shown(actual) << "\", expected \"" << shown(expected)
                                       << "\" (they differ from unit " << at << ")";
}

// Reads a JSON string literal back, the way a JSON parser does, so that a
// test can show the escaping loses nothing.
std::u16string decodeJsonString(const std::u16string& literal) {
    std::u16string out;
    EXPECT_GE(literal.size(), 2u);
    EXPECT_EQ(literal.front(), u'"');
    EXPECT_EQ(literal.back(), u'"');
    for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
        char16_t unit = literal[i];
        EXPECT_GE(unit, 0x20) << "raw control character at " << i;
        EXPECT_NE(unit, u'"') << "unescaped quote at " << i;
        if (unit != u'\\') {
            out += unit;
            continue;
        }
        // Steps onto the character after the backslash, so an escaped quote or backslash is never
        // taken for a raw one.
        unit = literal[++i];
        switch (unit) {
        case u'"': case u'\\': case u'/': out += unit; break;
        case u'b': out += u'\b'; break;
        case u'f': out += u'\f'; break;
        case u'n': out += u'\n'; break;
        case u'r': out += u'\r'; break;
        case u't': out += u'\t'; break;
        case u'u':
            // The four digits follow the u at i. Adding 4 leaves i on the last digit and the
            // loop's own step moves past it. Each escape gives one unit, so an escaped surrogate
            // needs no joining.
            out += static_cast<char16_t>(std::stoul(std::string(literal.begin() + i + 1, literal.begin() + i + 5), nullptr, 16));
            i += 4;
            break;
        default: ADD_FAILURE() << "unknown escape at " << i;
        }
    }
    return out;
}

struct JsonCase {
    const char* name;
    std::u16string value;
    std::u16string literal;
};

// Prints the row's name in failures, which keeps control characters and lone surrogates of the
// value out of the test output.
void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.name; }

class JsonStringTest : public testing::TestWithParam<JsonCase> {};

TEST_P(JsonStringTest, EscapesEveryUnitThatNeedsItAndKeepsTheRest) {
    const JsonCase& c = GetParam();
    const std::u16string literal = jsonString(c.value);
    EXPECT_TRUE(sameUnits(literal, c.literal)) << "row " << c.name;
    EXPECT_TRUE(sameUnits(decodeJsonString(literal), c.value)) << "row " << c.name << ": read back";
    // Lone surrogates are escaped, so UTF-8 holds the literal without loss.
    EXPECT_EQ(toUtf8(literal).find("\xEF\xBF\xBD"), std::string::npos) << "row " << c.name;
}

// The NUL row gives its length, since the text would otherwise end at the zero. The low surrogate
// row splits its literal because a hex escape would swallow the following b as another digit. In
// the last row the first D83D has no low unit after it and is escaped, while the second joins DE00
// to U+1F600.
const JsonCase kJsonCases[] = {
    {"ascii", u"Microsoft Windows 10 (10.0.19045)", u"\"Microsoft Windows 10 (10.0.19045)\""},
    {"empty", u"", u"\"\""},
    {"quote_and_backslash", u"C:\\Program \"x\"", u"\"C:\\\\Program \\\"x\\\"\""},
    {"short_escapes", u"\b\f\n\r\t", u"\"\\b\\f\\n\\r\\t\""},
    {"other_controls", u"\x01\x1b\x1f", u"\"\\u0001\\u001b\\u001f\""},
    {"nul_inside", std::u16string(u"a\0b", 3), u"\"a\\u0000b\""},
    {"delete_and_slash_kept", u"\x7f/", u"\"\x7f/\""},
    {"non_ascii_kept", u"T\u00fcrkiye \u65e5\u672c", u"\"T\u00fcrkiye \u65e5\u672c\""},
    {"pair_kept", u"\U0001F600", u"\"\U0001F600\""},
    {"line_separators", u"\u2028\u2029", u"\"\\u2028\\u2029\""},
    {"lone_high_at_end", u"a\xD800", u"\"a\\ud800\""},
    {"lone_low_first", u"\xDC00" u"b", u"\"\\udc00b\""},
    {"pair_reversed", u"\xDC00\xD800", u"\"\\udc00\\ud800\""},
    {"high_then_pair", u"\xD83D\xD83D\xDE00", u"\"\\ud83d\U0001F600\""},
};

INSTANTIATE_TEST_SUITE_P(Texts, JsonStringTest, testing::ValuesIn(kJsonCases),
                         [](const testing::TestParamInfo<JsonCase>& info) { return std::string(info.param.name); });

// One row for each encoded length from one to four bytes, then lone surrogates of both kinds,
// which become EF BF BD, the encoding of U+FFFD.
TEST(ToUtf8, EncodesEachRangeAndReplacesLoneSurrogates) {
    const struct {
        std::u16string text;
        std::string utf8;
    } rows[] = {
        {u"A", "A"},
        {u"\u00fc", "\xC3\xBC"},
        {u"\u20ac", "\xE2\x82\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {u"\xD800x", "\xEF\xBF\xBDx"},
        {u"x\xDC00", "x\xEF\xBF\xBD"},
    };
    for (const auto& row : rows) EXPECT_EQ(toUtf8(row.text), row.utf8) << "text " << shown(row.text);
}

// A text of a single quote stays as it is, since one character cannot both open and close. Quotes
// further in are kept: "a"b" loses only its ends.
TEST(WithoutQuotes, RemovesOnlyAnEnclosingPair) {
    const struct {
        std::u16string answer, value;
    } rows[] = {
        {u"\"1033\"", u"1033"}, {u"\"\"", u""}, {u"\"", u"\""}, {u"1033", u"1033"}, {u"\"a\"b\"", u"a\"b"},
    };
    for (const auto& row : rows) EXPECT_TRUE(sameUnits(withoutQuotes(row.answer), row.value)) << shown(row.answer);
}

// The software answer has bare quotes inside, which JSON must escape and the table shows as they
// are. The false in the last row marks an export the DLL does not have, so its empty text is not
// an answer.
std::vector<Answer> sampleAnswers() {
    return {
        {"osDetail", true, u"\"Microsoft Windows 10 (10.0.19045)\""},
        {"osLanguage", true, u"\"1033\""},
        {"getInstallSoft", true, u"\"itunes \"x\", \""},
        {"getScreenInch", false, u""},
    };
}

TEST(AnswersJson, OneObjectOfTheAnswersWithoutQuotesAndNullForAMissingExport) {
    EXPECT_TRUE(sameUnits(answersJson(sampleAnswers()),
                          u"{\"osDetail\": \"Microsoft Windows 10 (10.0.19045)\", \"osLanguage\": \"1033\", "
                          u"\"getInstallSoft\": \"itunes \\\"x\\\", \", \"getScreenInch\": null}"));
}

// The column comes from the longest name present: getInstallSoft has 14 characters, plus two
// spaces, so answers start after 16. The enclosing quotes stay, unlike in JSON.
TEST(AnswersTable, EveryAnswerStartsInOneColumnAndControlsAreShownEscaped) {
    std::vector<Answer> answers = sampleAnswers();
    // Escape followed by [2J clears a terminal when printed raw, so the table has to show it as
    // text.
    answers.push_back({"osCountry", true, u"\"Evil\x1b[2J\xD800\""});
    const std::u16string table = answersTable(answers);
    EXPECT_TRUE(sameUnits(table, u"osDetail        \"Microsoft Windows 10 (10.0.19045)\"\n"
                                 u"osLanguage      \"1033\"\n"
                                 u"getInstallSoft  \"itunes \"x\", \"\n"
                                 u"getScreenInch   (not exported by this sysfacts.dll)\n"
                                 u"osCountry       \"Evil\\u001b[2J\\ud800\"\n"));
}

struct ReadableCase {
    // Free text, so the naming function below has to turn it into a valid test name.
    const char* what;
    std::u16string text;
    std::u16string shownAs;
};

void PrintTo(const ReadableCase& c, std::ostream* os) { *os << c.what; }

class Readable : public ::testing::TestWithParam<ReadableCase> {};

// What the table shows of an answer: nothing in it can reorder, hide or
// break the line, and every escape in the table is one the probe wrote.
TEST_P(Readable, TheTableShowsInvisibleUnitsAndBackslashesEscaped) {
    const std::vector<Answer> answers = {{"osCountry", true, GetParam().text}};
    EXPECT_TRUE(sameUnits(answersTable(answers), u"osCountry  " + GetParam().shownAs + u"\n")) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Units, Readable,
    ::testing::Values(
        ReadableCase{"right-to-left override", u"\"abc\u202Eexe.txt\"", u"\"abc\\u202eexe.txt\""},
        ReadableCase{"every embedding and override", u"\u202A\u202B\u202C\u202D\u202E",
                     u"\\u202a\\u202b\\u202c\\u202d\\u202e"},
        ReadableCase{"isolates", u"\u2066\u2067\u2068\u2069", u"\\u2066\\u2067\\u2068\\u2069"},
        ReadableCase{"line and paragraph separators", u"a\u2028b\u2029c", u"a\\u2028b\\u2029c"},
        ReadableCase{"zero-width space, joiners, marks", u"i\u200BT\u200C\u200D\u200E\u200Fx",
                     u"i\\u200bT\\u200c\\u200d\\u200e\\u200fx"},
        ReadableCase{"word joiner and byte order mark", u"\u2060\uFEFFiTunes", u"\\u2060\\ufeffiTunes"},
        ReadableCase{"a literal escape in a name", u"\"x\\u0041\"", u"\"x\\\\u0041\""},
        ReadableCase{"a lone backslash", u"C:\\Tools", u"C:\\\\Tools"},
        ReadableCase{"the list format and other text kept", u"\"itunes, syncios \u00e9\u4e2d\u202F, \"",
                     u"\"itunes, syncios \u00e9\u4e2d\u202F, \""},
        ReadableCase{"a surrogate pair kept", u"\"\U0001F600\"", u"\"\U0001F600\""}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name, and the
        // results must still differ from one another. The cast matters because isalnum is
        // undefined for negative char values.
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// JSON is for programs, so U+202E passes through raw and a parser gets the exact answer; the
// backslash is doubled only because JSON itself requires it.
TEST(AnswersJson, KeepsWhatTheTableEscapes) {
    const std::vector<Answer> answers = {{"osCountry", true, u"\"a\u202Eb\\u0041\""}};
    EXPECT_TRUE(sameUnits(answersJson(answers), u"{\"osCountry\": \"a\u202Eb\\\\u0041\"}"));
}

}  // namespace
}  // namespace probe

namespace probe {
namespace {

// The probe shows each of the library's exports once, in the order the
// library's list (exports.json) gives.
TEST(ExportNames, EveryListedExportOnceInTheProbesOrder) {
    const std::vector<std::string> shown(std::begin(kExportNames), std::end(kExportNames));
// Turns each list entry into a quoted name with a comma, so the expanded list forms the braces'
// contents. The order is checked against this list.
#define PROBE_TEST_SHOWN(name, ordinal, kept) #name,
    EXPECT_EQ(shown, (std::vector<std::string>{SYSFACTS_EXPORTS_SHOWN(PROBE_TEST_SHOWN)}));
#undef PROBE_TEST_SHOWN
#define PROBE_TEST_LISTED(name, ordinal) #name,
    std::vector<std::string> listed = {SYSFACTS_EXPORT_LIST(PROBE_TEST_LISTED)};
#undef PROBE_TEST_LISTED
    // The library's own list is compared after sorting, so its order does not matter here. Sorting
    // keeps repeats, so a name left out or given twice on either side still fails.
    std::vector<std::string> sorted = shown;
    std::sort(sorted.begin(), sorted.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(sorted, listed);
}

}  // namespace
}  // namespace probe
