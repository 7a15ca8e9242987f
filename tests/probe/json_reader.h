// A small strict JSON reader for the probe's tests: the native tests read
// the probe's JSON with it, and the Windows check reads the probe's output.
// UTF-8 in; strings come out as UTF-16 units, \uXXXX escapes as given (so a
// lone surrogate survives). Header only, no Windows.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace jsonreader {

// One parsed JSON value. The kind says which field carries the content: flag for Bool, number for
// Number, text for String, items for Array and members for Object; the rest keep their defaults.
// Members stay in input order.
struct Value {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool flag = false;
    double number = 0;
    std::u16string text;
    std::vector<Value> items;
    std::vector<std::pair<std::u16string, Value>> members;

    // The member of that name, or null when there is none.
    const Value* find(const std::u16string& name) const {
        // A linear search. The reader refuses repeated names, so at most one member can match. The
        // pointer leads into this Value's members and lasts only while they are neither changed
        // nor destroyed.
        for (const auto& member : members)
            if (member.first == name) return &member.second;
        return nullptr;
    }
};

// A recursive descent parser with one cursor, at_. Each read function starts with at_ on the first
// byte of its construct and, on success, leaves it just past the last one. A false result is
// passed straight up, and the value is then only partly filled. Neither at_ nor error_ is reset,
// so one Reader reads one document, into a freshly constructed Value, since strings, items and
// members are appended.
class Reader {
public:
    explicit Reader(std::string input) : in_(std::move(input)) {}

    // The whole input as one value; false with error() set otherwise.
    bool readDocument(Value& value) {
        skipSpace();
        if (!readValue(value, 0)) return false;
        skipSpace();
        // Without this check trailing text would pass unnoticed: for "{} x" the value ends at 2,
        // the space moves at_ to 3, and 3 is not the size 4.
        if (at_ != in_.size()) return fail("text after the value");
        return true;
    }
    const std::string& error() const { return error_; }

private:
    bool fail(const char* what) {
        // Only the first message is kept, with at_ as it stood then. Returning false lets callers
        // write "return fail(...)".
        if (error_.empty()) error_ = std::string(what) + " at byte " + std::to_string(at_);
        return false;
    }
    void skipSpace() {
        while (at_ < in_.size() && (in_[at_] == ' ' || in_[at_] == '\t' || in_[at_] == '\n' || in_[at_] == '\r'))
            ++at_;
    }
    bool literal(const char* word) {
        const std::string w(word);
        // compare() cuts the range at the end of the input, so a short "tru" is unequal rather
        // than read past the end. Extra letters, as in "truex", are left for the caller to refuse.
        if (in_.compare(at_, w.size(), w) != 0) return fail("unknown literal");
        at_ += w.size();
        return true;
    }
    bool readValue(Value& value, int depth) {
        // Bounds the recursion through readObject and readArray. The outermost value has depth 0,
        // so 65 nested arrays are accepted and a value inside the 65th, at depth 65, is refused.
        if (depth > 64) return fail("nested too deeply");
        if (at_ >= in_.size()) return fail("end of input");
        const char c = in_[at_];
        if (c == '{') return readObject(value, depth);
        if (c == '[') return readArray(value, depth);
        if (c == '"') {
            value.kind = Value::String;
            return readString(value.text);
        }
        if (c == 't') { value.kind = Value::Bool; value.flag = true; return literal("true"); }
        if (c == 'f') { value.kind = Value::Bool; value.flag = false; return literal("false"); }
        if (c == 'n') { value.kind = Value::Null; return literal("null"); }
        // Any other first byte lands here, so a stray letter is reported as "not a value".
        return readNumber(value);
    }
    bool readObject(Value& value, int depth) {
        value.kind = Value::Object;
        ++at_;
        skipSpace();
        // The empty object is settled before the loop. Inside it a name must follow every comma,
        // so {"a":1,} fails.
        if (at_ < in_.size() && in_[at_] == '}') { ++at_; return true; }
        for (;;) {
            skipSpace();
            std::u16string name;
            if (at_ >= in_.size() || in_[at_] != '"') return fail("expected a member name");
            if (!readString(name)) return false;
            for (const auto& member : value.members)
                if (member.first == name) return fail("a member name twice");
            skipSpace();
            if (at_ >= in_.size() || in_[at_] != ':') return fail("expected ':'");
            ++at_;
            skipSpace();
            Value member;
            if (!readValue(member, depth + 1)) return false;
            value.members.emplace_back(std::move(name), std::move(member));
            skipSpace();
            if (at_ < in_.size() && in_[at_] == ',') { ++at_; continue; }
            if (at_ < in_.size() && in_[at_] == '}') { ++at_; return true; }
            return fail("expected ',' or '}'");
        }
    }
    bool readArray(Value& value, int depth) {
        value.kind = Value::Array;
        ++at_;
        skipSpace();
        // As for objects, only an empty array may close here; in [1,] the ']' after the comma
        // reaches readNumber and fails.
        if (at_ < in_.size() && in_[at_] == ']') { ++at_; return true; }
        for (;;) {
            skipSpace();
            Value item;
            if (!readValue(item, depth + 1)) return false;
            value.items.push_back(std::move(item));
            skipSpace();
            if (at_ < in_.size() && in_[at_] == ',') { ++at_; continue; }
            if (at_ < in_.size() && in_[at_] == ']') { ++at_; return true; }
            return fail("expected ',' or ']'");
        }
    }
    bool readNumber(Value& value) {
        const std::size_t start = at_;
        if (at_ < in_.size() && in_[at_] == '-') ++at_;
        const std::size_t digits = at_;
        while (at_ < in_.size() && in_[at_] >= '0' && in_[at_] <= '9') ++at_;
        if (at_ == digits) return fail("not a value");
        // The count starts after the sign: "-01" has two digits and is refused, while "-0.5" has
        // one before the point and passes.
        if (in_[digits] == '0' && at_ - digits > 1) return fail("a leading zero");
        if (at_ < in_.size() && in_[at_] == '.') {
            ++at_;
            const std::size_t fraction = at_;
            while (at_ < in_.size() && in_[at_] >= '0' && in_[at_] <= '9') ++at_;
            if (at_ == fraction) return fail("no digits after '.'");
        }
        value.kind = Value::Number;
        // stod sees only the slice checked above, so the looser forms it accepts, such as hex or
        // "inf", cannot get in.
        value.number = std::stod(in_.substr(start, at_ - start));
        return true;
    }
    bool hex4(std::uint32_t& unit) {
        // Checked once for all four digits, so the loop can advance without a bounds test.
        if (at_ + 4 > in_.size()) return fail("short \\u escape");
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = in_[at_++];
            // The high digit comes first: 00E9 builds up as 0, 0, 0xE, 0xE9.
            unit <<= 4;
            if (h >= '0' && h <= '9') unit |= static_cast<std::uint32_t>(h - '0');
            else if (h >= 'a' && h <= 'f') unit |= static_cast<std::uint32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') unit |= static_cast<std::uint32_t>(h - 'A' + 10);
            else return fail("bad hex digit");
        }
        return true;
    }
    // One UTF-8 sequence, checked strictly (no overlong forms, no surrogates).
    bool utf8(std::u16string& out) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(in_[i]); };
        const unsigned char lead = byte(at_);
        // The number of continuation bytes after the lead; -1 marks a byte below 0xC0, which
        // cannot start a sequence.
        int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
        if (extra < 0 || lead > 0xF4 || at_ + static_cast<std::size_t>(extra) >= in_.size())
            return fail("bad UTF-8");
        // Keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for one, two or three extra
        // bytes. E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        std::uint32_t code = lead & (0x3F >> extra);
        for (int i = 1; i <= extra; ++i) {
            if ((byte(at_ + i) & 0xC0) != 0x80) return fail("bad UTF-8");
            code = (code << 6) | (byte(at_ + i) & 0x3F);
        }
        // The smallest code that needs that many extra bytes. C0 80 decodes to 0, below 0x80, and
        // is refused as overlong.
        static const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (code < least[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return fail("bad UTF-8");
        at_ += static_cast<std::size_t>(extra) + 1;
        if (code >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D
            // and lower bits 0x200 give DE00.
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
        return true;
    }
    bool readString(std::u16string& out) {
        ++at_;
        for (;;) {
            if (at_ >= in_.size()) return fail("unterminated string");
            // Unsigned, because where char is signed a UTF-8 byte would be negative and be taken
            // for a control character below.
            const unsigned char c = static_cast<unsigned char>(in_[at_]);
            if (c == '"') { ++at_; return true; }
            if (c < 0x20) return fail("a raw control character in a string");
            if (c >= 0x80) {
                // at_ still stands on the lead byte, which utf8() reads itself and then steps
                // over.
                if (!utf8(out)) return false;
                continue;
            }
            ++at_;
            if (c != '\\') { out += static_cast<char16_t>(c); continue; }
            if (at_ >= in_.size()) return fail("unterminated escape");
            const char e = in_[at_++];
            std::uint32_t unit = 0;
            switch (e) {
            case '"': case '\\': case '/': out += static_cast<char16_t>(e); break;
            case 'b': out += u'\b'; break;
            case 'f': out += u'\f'; break;
            case 'n': out += u'\n'; break;
            case 'r': out += u'\r'; break;
            case 't': out += u'\t'; break;
            case 'u': if (!hex4(unit)) return false; out += static_cast<char16_t>(unit); break;
            default: return fail("unknown escape");
            }
        }
    }

    const std::string in_;
    std::size_t at_ = 0;
    std::string error_;
};

}  // namespace jsonreader
