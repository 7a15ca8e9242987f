/*
 * Turns the argument list into one Options value. A single pass records the flags and the export
 * name, and the mode is chosen only afterwards, so the order of the flags does not change it. A
 * mistake found on the way ends the pass at once with a usage result that carries the problem
 * text.
 */
#include "options.h"

namespace probe {

const char16_t kUsageLine[] = u"usage: sysfacts-probe [--json] [--explain] [--export NAME] [--help]\n";

const char16_t kHelpText[] =
    u"usage: sysfacts-probe [--json] [--explain] [--export NAME] [--help]\n"
    u"\n"
    u"Loads sysfacts.dll from the probe's own directory and prints the answers\n"
    u"of its seven exports.\n"
    u"\n"
    u"  (no option)     an aligned table, one export a line, answers as returned\n"
    u"  --json          one JSON object: export name -> answer without its quotes\n"
    u"  --export NAME   the raw answer of one export, quotes included\n"
    u"  --explain       why each answer is what it is, with the facts behind it\n"
    u"                  and the Windows call each fact comes from\n"
    u"  --explain --json  the same, with the facts as JSON fields\n"
    u"  -h, --help      this text\n"
    u"\n"
    u"The probe only reads. Exit codes: 0 done, 1 sysfacts.dll could not be\n"
    u"loaded or lacks an export, 2 a wrong option or an unknown export name.\n";

namespace {

Options usage(const std::u16string& problem) {
    Options options;
    options.mode = Mode::Usage;
    options.problem = problem;
    return options;
}

}  // namespace

Options parseArguments(const std::vector<std::u16string>& arguments) {
    bool json = false, explain = false, help = false, haveExport = false;
    std::u16string exportName;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::u16string& argument = arguments[i];
        if (argument == u"--json") {
            json = true;
        } else if (argument == u"--explain") {
            explain = true;
        } else if (argument == u"--help" || argument == u"-h" || argument == u"/?") {
            help = true;
        } else if (argument == u"--export") {
            // Checked before ++i reads on, so the index stays in range. The next argument is taken
            // as it is: right after --export, even --json is a name.
            if (i + 1 == arguments.size()) return usage(u"--export needs the name of an export");
            if (haveExport) return usage(u"--export is given twice");
            haveExport = true;
            exportName = arguments[++i];
        } else if (argument.compare(0, 9, u"--export=") == 0) {
            if (haveExport) return usage(u"--export is given twice");
            haveExport = true;
            exportName = argument.substr(9);
        } else {
            return usage(u"unknown option " + argument);
        }
    }
    Options options;
    // Help outranks the other valid options, even a mix that is refused below; an unknown option
    // has already returned by now.
    if (help) {
        options.mode = Mode::Help;
        return options;
    }
    if (haveExport) {
        if (json || explain) return usage(u"--export prints one raw answer; it takes no --json or --explain");
        if (exportName.empty()) return usage(u"--export needs the name of an export");
        options.mode = Mode::Export;
        options.exportName = exportName;
        return options;
    }
    options.json = json;
    // With both flags the mode is Explain and json stays true, which selects its JSON form.
    options.mode = explain ? Mode::Explain : (json ? Mode::Json : Mode::Table);
    return options;
}

}  // namespace probe
