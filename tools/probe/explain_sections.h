// Shared by the sections of --explain, one source per room of the library
// (explain_os.cpp, explain_screen.cpp, explain_software.cpp,
// explain_region.cpp), each beside the probe's form of the rules it
// explains: building facts, and the answers the DLL gave.
#pragma once

#include "explain.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace probe::sections {

// The library's texts are wchar_t, which holds the same UTF-16 units as
// char16_t on Windows; the probe's are char16_t.
inline std::wstring wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }
inline std::u16string asUtf16(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }

inline std::u16string number(long long value) { return widen(std::to_string(value)); }

// "10.0.22631"
inline std::u16string version(std::uint32_t major, std::uint32_t minor, std::uint32_t build) {
    return number(major) + u"." + number(minor) + u"." + number(build);
}

inline FactValue text(const std::u16string& value) {
    FactValue v;
    v.kind = FactValue::Text;
    v.text = value;
    return v;
}
inline FactValue count(long long value) {
    FactValue v;
    v.kind = FactValue::Number;
    v.number = value;
    return v;
}
inline FactValue flag(bool value) {
    FactValue v;
    v.kind = FactValue::Flag;
    v.flag = value;
    return v;
}
inline FactValue absent() { return FactValue{}; }

struct Facts {
    std::vector<Fact>& out;
    std::string section;
    Fact& add(const std::string& key, FactValue value, const std::string& source,
              const std::u16string& note = {}) {
        out.push_back(Fact{section, key, std::move(value), source, note, false});
        return out.back();
    }
};

inline const Answer* findAnswer(const ProbeFacts& facts, const std::string& name) {
    for (const Answer& answer : facts.answers)
        if (answer.name == name && answer.present) return &answer;
    return nullptr;
}

inline std::u16string answerValue(const ProbeFacts& facts, const std::string& name) {
    const Answer* answer = findAnswer(facts, name);
    return answer ? withoutQuotes(answer->text) : std::u16string();
}

void explainOs(const ProbeFacts& facts, std::vector<Fact>& out);
void explainScreen(const ProbeFacts& facts, std::vector<Fact>& out);
void explainSoftware(const ProbeFacts& facts, std::vector<Fact>& out);
void explainRegion(const ProbeFacts& facts, std::vector<Fact>& out);

}  // namespace probe::sections
