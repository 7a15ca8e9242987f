/*
 * Runs fillInserts() over a table of message templates, each with one insert text, and compares
 * the result with the exact text expected. The rows cover filled and empty inserts, format
 * suffixes, percent escapes and line breaks.
 */
#include "system_message.h"

#include <gtest/gtest.h>

#include <string>

namespace probe {
namespace {

// Cuts each unit down to a char, which suits the ASCII rows here; it serves only the failure
// message.
std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Messages in the shapes Windows and Wine return them with
// FORMAT_MESSAGE_IGNORE_INSERTS: inserts left as they are, a line break at
// the end, some wrapped over lines.
TEST(FillInserts, InsertsAreFilledOrDroppedAndNoEscapeIsLeft) {
    // An empty insert also takes the space before it along, so "for %1." becomes "for.". The one
    // insert fills %12 as well as %1, %0 ends the text, and a wrapped line is joined with a space.
    const struct {
        const char16_t* message;
        const char16_t* insert;
        const char16_t* expected;
    } rows[] = {
        {u"Bad EXE format for %1.\r\n", u"sysfacts.dll", u"Bad EXE format for sysfacts.dll."},
        {u"Bad EXE format for %1.\r\n", u"", u"Bad EXE format for."},
        {u"%1 is not a valid Win32 application.\r\n", u"sysfacts.dll",
         u"sysfacts.dll is not a valid Win32 application."},
        {u"%1 is not a valid Win32 application.\r\n", u"", u"is not a valid Win32 application."},
        {u"The system cannot find the file specified.\r\n", u"x.dll", u"The system cannot find the file specified."},
        {u"The image file %1 is valid, but is for a machine type other than the current machine. %n\r\n",
         u"sysfacts.dll", u"The image file sysfacts.dll is valid, but is for a machine type other than the current "
                          u"machine."},
        {u"Insert %1!s! and %12 here", u"f", u"Insert f and f here"},
        {u"The ordinal %1!lu! could not be located%0 and nothing after", u"7", u"The ordinal 7 could not be located"},
        {u"100%% sure%.\r\n", u"f", u"100% sure."},
        {u"Wrapped over\r\ntwo lines.\r\n", u"", u"Wrapped over two lines."},
        {u"A lone percent at the end %", u"f", u"A lone percent at the end %"},
        {u"%1", u"", u""},
        {u"", u"f", u""},
    };
    // EXPECT_EQ does not stop the loop, so one run reports all the rows that differ.
    for (const auto& row : rows) {
        const std::u16string got = fillInserts(row.message, row.insert);
        EXPECT_EQ(got, std::u16string(row.expected))
            << "message \"" << narrow(row.message) << "\", insert \"" << narrow(row.insert) << "\": got \""
            << narrow(got) << "\"";
    }
}

}  // namespace
}  // namespace probe
