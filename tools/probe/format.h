// Texts the probe prints, built from the answers of the seven exports. Plain
// functions over UTF-16 texts, free of Windows, so the host build tests them.
#pragma once

#include <string>
#include <vector>

#include "exports/export_list.h"

namespace probe {

// The exports in the order the probe shows them, the library's own: the
// system, the region, the software, the screen.
#define PROBE_SHOWN_EXPORT(name, ordinal, kept) #name,
inline constexpr const char* kExportNames[SYSFACTS_EXPORT_COUNT] = {SYSFACTS_EXPORTS_SHOWN(PROBE_SHOWN_EXPORT)};
#undef PROBE_SHOWN_EXPORT

struct Answer {
    std::string name;      // the export's name
    bool present = false;  // false when the DLL does not export the name
    std::u16string text;   // the export's whole text, quotes included
};

// An ASCII text as UTF-16.
std::u16string widen(const std::string& ascii);

// The answer with its enclosing pair of quotes removed; a text that is not
// enclosed in quotes is returned whole.
std::u16string withoutQuotes(const std::u16string& answer);

// A JSON string literal (quotes included) for any UTF-16 text: quote,
// backslash and control characters escaped, a lone surrogate as \uXXXX,
// every other unit kept, so the result converts to UTF-8 without loss.
std::u16string jsonString(const std::u16string& value);

// The text with control characters and lone surrogates shown as \uXXXX, so
// that an answer cannot move the cursor or recolour a terminal.
std::u16string visible(const std::u16string& text);

// For the table a reader reads: as visible, and also the invisible
// formatting units (zero-width characters and marks, bidirectional
// controls U+202A-U+202E and U+2066-U+2069, the line and paragraph
// separators, the byte order mark) as \uXXXX, and a backslash as two, so
// that a name holding a literal \u0041 cannot pass for an escape. Every
// other unit, ", " inside a display name included, is kept as it is.
std::u16string readable(const std::u16string& text);

// {"osDetail": "...", ...}: the seven answers without their quotes; an
// export the DLL lacks is null. No line break at the end.
std::u16string answersJsonMembers(const std::vector<Answer>& answers);
std::u16string answersJson(const std::vector<Answer>& answers);

// One line per export: the name padded to one column, then the answer as
// readable() shows it.
std::u16string answersTable(const std::vector<Answer>& answers);

// UTF-8 for a pipe or a file; a lone surrogate becomes U+FFFD.
std::string toUtf8(const std::u16string& text);

}  // namespace probe
