#include "explain_sections.h"

#include <algorithm>

namespace probe {

using namespace sections;

namespace {

void explainProbe(const ProbeFacts& facts, std::vector<Fact>& out) {
    Facts f{out, "probe"};
    f.add("build", text(facts.probeIs64Bit ? u"64-bit" : u"32-bit"), "the probe's image",
          u"the probe loads the sysfacts.dll of its own kind from its own directory");
    std::u16string missing;
    for (const std::string& call : facts.missingCalls) missing += (missing.empty() ? u"" : u", ") + widen(call);
    f.add("missingCalls", missing.empty() ? text(u"none") : text(missing), "GetProcAddress",
          missing.empty() ? u"" : u"newer than this system; the facts they give are left out, nothing else");
}

void appendJsonValue(std::u16string& out, const FactValue& value) {
    switch (value.kind) {
    case FactValue::Text: out += jsonString(value.text); break;
    case FactValue::Number: out += number(value.number); break;
    case FactValue::Flag: out += value.flag ? u"true" : u"false"; break;
    case FactValue::Absent: out += u"null"; break;
    }
}

std::u16string shownValue(const FactValue& value) {
    switch (value.kind) {
    case FactValue::Text: return value.text.empty() ? u"(empty)" : visible(value.text);
    case FactValue::Number: return number(value.number);
    case FactValue::Flag: return value.flag ? u"yes" : u"no";
    case FactValue::Absent: break;
    }
    return u"(absent)";
}

}  // namespace

std::vector<Fact> explainFacts(const ProbeFacts& facts) {
    std::vector<Fact> out;
    explainProbe(facts, out);
    explainOs(facts, out);
    explainScreen(facts, out);
    explainSoftware(facts, out);
    explainRegion(facts, out);
    return out;
}

std::u16string explainText(const std::vector<Fact>& facts) {
    std::u16string out;
    std::string section;
    std::size_t width = 0;
    for (const Fact& fact : facts) width = std::max(width, fact.key.size());
    for (const Fact& fact : facts) {
        if (fact.section != section) {
            section = fact.section;
            out += (out.empty() ? u"" : u"\n") + widen(section) + u"\n";
        }
        out += u"  " + widen(fact.key);
        out.append(width - fact.key.size() + 2, u' ');
        out += shownValue(fact.value) + u"  [" + widen(fact.source) + u"]\n";
        if (!fact.note.empty()) {
            out.append(width + 4, u' ');
            out += (fact.warning ? u"warning: " : u"") + visible(fact.note) + u"\n";
        }
    }
    return out;
}

std::u16string explainJson(const std::vector<Answer>& answers, const std::vector<Fact>& facts) {
    std::u16string out = u"{" + answersJsonMembers(answers) + u", \"explain\": {";
    std::string section;
    bool firstInSection = true;
    for (const Fact& fact : facts) {
        if (fact.section != section) {
            if (!section.empty()) out += u"}, ";
            section = fact.section;
            out += jsonString(widen(section)) + u": {";
            firstInSection = true;
        }
        if (!firstInSection) out += u", ";
        firstInSection = false;
        out += jsonString(widen(fact.key)) + u": {\"value\": ";
        appendJsonValue(out, fact.value);
        out += u", \"source\": " + jsonString(widen(fact.source));
        if (!fact.note.empty()) out += u", \"note\": " + jsonString(fact.note);
        if (fact.warning) out += u", \"warning\": true";
        out += u"}";
    }
    if (!section.empty()) out += u"}";
    out += u"}}";
    return out;
}

}  // namespace probe
