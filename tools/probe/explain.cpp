/*
 * Turns the recorded facts into a flat list of explained facts, then renders that list as aligned
 * text or as JSON. explainFacts builds the list section by section, starting with the probe's own
 * build and the calls it did not find. Both renderers walk the list once and open a new section
 * whenever the section name changes, so facts of one section must stay next to each other. Nothing
 * is shared between calls; the list carries everything from one step to the next.
 */
#include "explain_sections.h"

#include <algorithm>

namespace probe {

using namespace sections;

namespace {

// What the missing calls say: that they are not here, and that they are
// newer than this system only where the version numbers show it (Wine, for
// one, reports releases whose calls it lacks).
std::u16string missingCallsNote(const ProbeFacts& facts) {
    // An empty list has to leave here: below, zero newer calls out of zero would read as "each
    // came with a release newer".
    if (facts.missingCalls.empty()) return u"";
    const OsFacts& os = facts.os;
    std::uint32_t major = os.exMajor, minor = os.exMinor, build = os.exBuild;
    // ntdll's numbers win because GetVersionExW can report an older version to a program whose
    // manifest does not name the running one. The mask drops the flag bits above the build:
    // 0xF0004A64 becomes 19044.
    if (os.ntdllNumbers) major = os.ntMajor, minor = os.ntMinor, build = os.ntBuild & 0xFFFF;
    // With neither source the numbers are all zero and every release would look newer, so the note
    // then makes no comparison.
    const bool known = os.ntdllNumbers || os.versionExOk;
    std::u16string newer;
    std::size_t newerCount = 0;
    for (const MissingCall& call : facts.missingCalls) {
        // The first number that differs decides. A call from 10.0.14393 is newer than 6.3.9600 by
        // its major number, but not newer than 10.0.19045, where the build decides; equal numbers
        // are not newer.
        const bool isNewer = call.major != major   ? call.major > major
                             : call.minor != minor ? call.minor > minor
                                                   : call.build > build;
        if (known && isNewer) newer += (newerCount++ == 0 ? u"" : u", ") + widen(call.name);
    }
    const std::u16string system = u"this system's version " + version(major, minor, build);
    std::u16string note = u"not found here";
    if (known && newerCount == facts.missingCalls.size())
        note += u"; each came with a release newer than " + system;
    else if (known && newerCount == 0)
        note += u", though " + system + u" is as new as the releases named";
    else if (known)
        note += u"; of them, " + newer + u" came with a release newer than " + system;
    return note + u"; the facts they give are left out, nothing else";
}

void explainProbe(const ProbeFacts& facts, std::vector<Fact>& out) {
    Facts f{out, "probe"};
    f.add("build", text(facts.probeIs64Bit ? u"64-bit" : u"32-bit"), "the probe's image",
          u"the probe loads the sysfacts.dll of its own kind from its own directory");
    std::u16string missing;
    for (const MissingCall& call : facts.missingCalls)
        missing += (missing.empty() ? u"" : u", ") + widen(call.name) + u" (" + widen(call.since) + u")";
    f.add("missingCalls", missing.empty() ? text(u"none") : text(missing), "GetProcAddress",
          missingCallsNote(facts));
}

// An empty text stays a JSON string, while an absent value becomes null, so a reader can tell the
// two apart.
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
    // The order of these calls is the order of the sections in both outputs.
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
    // The width is taken over all sections, so values line up through the whole text, and the
    // subtraction in the padding below cannot wrap around.
    for (const Fact& fact : facts) width = std::max(width, fact.key.size());
    for (const Fact& fact : facts) {
        if (fact.section != section) {
            section = fact.section;
            out += (out.empty() ? u"" : u"\n") + widen(section) + u"\n";
        }
        out += u"  " + widen(fact.key);
        // If the longest key is missingCalls (12), build gets 9 spaces and its value starts after
        // 16 columns, the same indent the note below gets from width + 4.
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
            // Only a section already begun is closed; the first one has nothing before it.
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
        // Note and warning are left out rather than written as empty or false, so readers must
        // treat both members as optional.
        if (!fact.note.empty()) out += u", \"note\": " + jsonString(fact.note);
        if (fact.warning) out += u", \"warning\": true";
        out += u"}";
    }
    // With no facts no section was opened, and "explain" ends as an empty object.
    if (!section.empty()) out += u"}";
    out += u"}}";
    return out;
}

}  // namespace probe
