/*
 * Builds the probe's output texts from the answers, as a table or as JSON, and encodes finished
 * UTF-16 text as UTF-8. The table and JSON builders pass answer texts through the escaping
 * functions, which share one surrogate test, so an unpaired half is written as an escape and never
 * copied raw. The UTF-8 step comes last and decodes the pairs that the escaping kept. No state is
 * kept between calls.
 */
#include "format.h"

#include <algorithm>

namespace probe {

namespace {

bool isHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Whether the unit at i is half of a surrogate pair.
bool paired(const std::u16string& text, std::size_t i) {
    const char16_t unit = text[i];
    if (isHigh(unit)) return i + 1 < text.size() && isLow(text[i + 1]);
    if (isLow(unit)) return i > 0 && isHigh(text[i - 1]);
    return true;
}

void appendEscape(std::u16string& out, char16_t unit) {
    static const char digits[] = "0123456789abcdef";
    out += u"\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += static_cast<char16_t>(digits[(unit >> shift) & 0xF]);
}

// The upper range holds DEL and the C1 controls; some terminals act on 0x9B as on ESC followed by
// [.
bool isControl(char16_t unit) { return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F); }

// Units a terminal shows as nothing, or that reorder or break the line
// around them: zero-width spaces, joiners and directional marks, the
// bidirectional embeddings, overrides and isolates, the line and paragraph
// separators, the word joiner and the byte order mark.
bool isInvisibleFormat(char16_t unit) {
    return (unit >= 0x200B && unit <= 0x200F) || (unit >= 0x2028 && unit <= 0x202E) ||
           (unit >= 0x2060 && unit <= 0x2069) || unit == 0x061C || unit == 0xFEFF;
}

}  // namespace

std::u16string widen(const std::string& ascii) {
    std::u16string out;
    out.reserve(ascii.size());
    // Through unsigned char, because a signed char holding 0xE9 would otherwise widen to 0xFFE9.
    for (const char c : ascii) out += static_cast<char16_t>(static_cast<unsigned char>(c));
    return out;
}

std::u16string withoutQuotes(const std::u16string& answer) {
    // The size test keeps a lone quote whole, as its front and back are the same unit. At most one
    // pair goes: two quotes alone give an empty text.
    if (answer.size() >= 2 && answer.front() == u'"' && answer.back() == u'"')
        return answer.substr(1, answer.size() - 2);
    return answer;
}

std::u16string jsonString(const std::u16string& value) {
    std::u16string out = u"\"";
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char16_t unit = value[i];
        switch (unit) {
        case u'"': out += u"\\\""; break;
        case u'\\': out += u"\\\\"; break;
        case u'\b': out += u"\\b"; break;
        case u'\f': out += u"\\f"; break;
        case u'\n': out += u"\\n"; break;
        case u'\r': out += u"\\r"; break;
        case u'\t': out += u"\\t"; break;
        default:
            // U+2028 and U+2029 are valid JSON but end a line in JavaScript.
            if (unit < 0x20 || unit == 0x2028 || unit == 0x2029 || !paired(value, i))
                appendEscape(out, unit);
            else
                out += unit;
        }
    }
    out += u'"';
    return out;
}

std::u16string visible(const std::u16string& text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isControl(text[i]) || !paired(text, i))
            appendEscape(out, text[i]);
        else
            out += text[i];
    }
    return out;
}

std::u16string readable(const std::u16string& text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\')
            out += u"\\\\";
        else if (isControl(text[i]) || isInvisibleFormat(text[i]) || !paired(text, i))
            appendEscape(out, text[i]);
        else
            out += text[i];
    }
    return out;
}

std::u16string answersJsonMembers(const std::vector<Answer>& answers) {
    std::u16string out;
    for (const Answer& answer : answers) {
        // Each member adds at least its quotes and colon, so an empty out means the first member,
        // which takes no comma.
        if (!out.empty()) out += u", ";
        out += jsonString(widen(answer.name)) + u": ";
        out += answer.present ? jsonString(withoutQuotes(answer.text)) : u"null";
    }
    return out;
}

std::u16string answersJson(const std::vector<Answer>& answers) {
    return u"{" + answersJsonMembers(answers) + u"}";
}

std::u16string answersTable(const std::vector<Answer>& answers) {
    std::size_t width = 0;
    for (const Answer& answer : answers) width = std::max(width, answer.name.size());
    std::u16string out;
    for (const Answer& answer : answers) {
        out += widen(answer.name);
        // Two blanks follow the longest name; beside a name of 14 units, one of 8 gets 14 - 8 + 2
        // = 8. width is the maximum, so the unsigned subtraction cannot wrap.
        out.append(width - answer.name.size() + 2, u' ');
        out += answer.present ? readable(answer.text) : u"(not exported by this sysfacts.dll)";
        out += u'\n';
    }
    return out;
}

std::string toUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of i skips the
        // low half, which would otherwise come out again as U+FFFD.
        if (isHigh(text[i]) && i + 1 < text.size() && isLow(text[i + 1])) {
            code = 0x10000 + ((static_cast<char32_t>(text[i]) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (isHigh(text[i]) || isLow(text[i])) {
            code = 0xFFFD;
        }
        // The first byte carries the sequence length and the top bits, each later byte six more
        // bits: 0xE9 becomes C3 A9, and 0x1F600 becomes F0 9F 98 80.
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

}  // namespace probe
