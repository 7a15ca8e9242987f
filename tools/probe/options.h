// The probe's command line.
#pragma once

#include <string>
#include <vector>

namespace probe {

enum class Mode {
    Table,    // the default: one aligned line per export
    Json,     // --json
    Export,   // --export NAME: one raw answer
    Explain,  // --explain, as text or (with --json) as one JSON object
    Help,     // --help, -h
    Usage,    // a mistake on the command line: the usage line, exit code 2
};

struct Options {
    Mode mode = Mode::Table;
    bool json = false;            // --json: the answers, or with Mode::Explain the facts, as JSON
    std::u16string exportName;    // with Mode::Export
    std::u16string problem;       // with Mode::Usage: what was wrong
};

// The arguments after the program's name.
Options parseArguments(const std::vector<std::u16string>& arguments);

// The one-line usage, with its line break.
extern const char16_t kUsageLine[];
// --help's text.
extern const char16_t kHelpText[];

}  // namespace probe
