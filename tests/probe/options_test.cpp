/*
 * Checks parseArguments() against a table of command lines, and the shape of the usage and help
 * texts. Every row becomes a test of its own, which parses the row's arguments and compares the
 * resulting mode, JSON flag, export name and presence of a problem text. The last test stands
 * apart from the table and looks only at the two text constants.
 */
#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace probe {
namespace {

struct OptionsCase {
    const char* name;
    std::vector<std::u16string> arguments;
    Mode mode;
    bool json;
    std::u16string exportName;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }

class ParseArgumentsTest : public testing::TestWithParam<OptionsCase> {};

TEST_P(ParseArgumentsTest, GivesTheModeAndItsArgument) {
    const OptionsCase& c = GetParam();
    const Options options = parseArguments(c.arguments);
    EXPECT_EQ(options.mode, c.mode) << "row " << c.name;
    EXPECT_EQ(options.json, c.json) << "row " << c.name;
    EXPECT_TRUE(options.exportName == c.exportName) << "row " << c.name;
    // Holds in both directions: a Usage row must have a problem text, and a row of any other mode
    // must have none.
    EXPECT_EQ(options.problem.empty(), c.mode != Mode::Usage) << "row " << c.name << ": a usage mistake says what";
}

// The order of --json and --explain makes no difference, help drops an earlier --json, and an
// unknown argument outranks even an earlier -h. The names become test names, so they must be
// unique and made of letters, digits and underscores.
const OptionsCase kOptionsCases[] = {
    {"none", {}, Mode::Table, false, u""},
    {"json", {u"--json"}, Mode::Json, true, u""},
    {"explain", {u"--explain"}, Mode::Explain, false, u""},
    {"explain_json", {u"--explain", u"--json"}, Mode::Explain, true, u""},
    {"json_explain", {u"--json", u"--explain"}, Mode::Explain, true, u""},
    {"export", {u"--export", u"osDetail"}, Mode::Export, false, u"osDetail"},
    {"export_equals", {u"--export=osLanguage"}, Mode::Export, false, u"osLanguage"},
    {"export_unknown_name_is_parsed", {u"--export", u"nope"}, Mode::Export, false, u"nope"},
    {"help", {u"--help"}, Mode::Help, false, u""},
    {"h", {u"-h"}, Mode::Help, false, u""},
    {"help_wins", {u"--json", u"-h"}, Mode::Help, false, u""},
    {"unknown", {u"--jsno"}, Mode::Usage, false, u""},
    {"bare_word", {u"osDetail"}, Mode::Usage, false, u""},
    {"unknown_after_help", {u"-h", u"-x"}, Mode::Usage, false, u""},
    {"export_without_name", {u"--export"}, Mode::Usage, false, u""},
    {"export_empty_name", {u"--export="}, Mode::Usage, false, u""},
    {"export_twice", {u"--export", u"a", u"--export", u"b"}, Mode::Usage, false, u""},
    {"export_with_json", {u"--export", u"osDetail", u"--json"}, Mode::Usage, false, u""},
};

INSTANTIATE_TEST_SUITE_P(CommandLines, ParseArgumentsTest, testing::ValuesIn(kOptionsCases),
                         [](const testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

TEST(Usage, IsOneLine) {
    const std::u16string line = kUsageLine;
    // The first line break must also be the last character, so none can stand inside the line.
    EXPECT_EQ(line.find(u'\n'), line.size() - 1);
    EXPECT_EQ(std::u16string(kHelpText).compare(0, line.size(), line), 0) << "--help begins with the usage line";
}

}  // namespace
}  // namespace probe
