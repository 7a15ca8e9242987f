/*
 * Rewrites a Windows message template as one line in a single scan from left to right: line breaks
 * and tabs shrink to single blanks, and % sequences are replaced or dropped. A branch that
 * consumes more than one unit leaves the index on the last of them, since the loop steps on from
 * there.
 */
#include "system_message.h"

namespace probe {

namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

void trimEnd(std::u16string& text) {
    while (!text.empty() && isBlank(text.back())) text.pop_back();
}

}  // namespace

std::u16string fillInserts(const std::u16string& message, const std::u16string& insert) {
    std::u16string out;
    for (std::size_t at = 0; at < message.size(); ++at) {
        const char16_t c = message[at];
        if (c == u'\r' || c == u'\n' || c == u'\t') {
            // Windows ends its messages with a line break and wraps some.
            if (!out.empty() && out.back() != u' ') out += u' ';
            continue;
        }
        // A % at the very end has nothing to introduce and is kept as text.
        if (c != u'%' || at + 1 == message.size()) {
            out += c;
            continue;
        }
        const char16_t next = message[at + 1];
        if (isDigit(next) && next != u'0') {
            std::size_t end = at + 2;
            // A third digit is plain text: %123 is insert 12 followed by a 3.
            if (end < message.size() && isDigit(message[end])) ++end;  // %1 to %99
            if (end < message.size() && message[end] == u'!') {
                const std::size_t close = message.find(u'!', end + 1);
                // Without a closing ! the first one stays in the text.
                if (close != std::u16string::npos) end = close + 1;  // %1!s!
            }
            if (insert.empty()) {
                trimEnd(out);
                // Nor a blank left at the start: "%1 is not ..." reads "is not ...".
                while (out.empty() && end < message.size() && isBlank(message[end])) ++end;
            } else {
                out += insert;
            }
            // The loop's ++at then lands on end: for %1!s! at position 0, end is 5 and at becomes
            // 4.
            at = end - 1;
        } else if (next == u'0') {
            break;
        } else if (next == u'n') {
            if (!out.empty() && out.back() != u' ') out += u' ';
            ++at;
        } else {
            out += next;  // %% and the escaped punctuation %. %! and so on
            ++at;
        }
    }
    trimEnd(out);
    return out;
}

}  // namespace probe
