// The one list of the exports (src/exports/export_list.h) is the export
// table the DLL is linked with: src/exports/sysfacts.def.
#include "exports/export_list.h"
#include "exports/export_calls.h"
#include "sysfacts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace sysfacts {
namespace {

struct Listed {
    std::string name;
    int ordinal;
    bool operator==(const Listed& other) const { return name == other.name && ordinal == other.ordinal; }
};

void PrintTo(const Listed& e, std::ostream* os) { *os << e.name << " @" << e.ordinal; }

// The "name @ordinal" lines after EXPORTS.
std::vector<Listed> defExports(const char* path) {
    std::ifstream def(path);
    EXPECT_TRUE(def.good()) << "cannot read " << path;
    std::vector<Listed> exports;
    bool inExports = false;
    for (std::string line; std::getline(def, line);) {
        std::istringstream words(line);
        std::string name, ordinal;
        if (!(words >> name) || name[0] == ';') continue;
        if (name == "EXPORTS") {
            inExports = true;
            continue;
        }
        if (inExports && (words >> ordinal) && ordinal.size() > 1 && ordinal[0] == '@')
            exports.push_back({name, std::stoi(ordinal.substr(1))});
    }
    return exports;
}

TEST(ExportList, IsTheExportTableOfTheDefFile) {
#define SYSFACTS_LISTED(name, ordinal) {#name, ordinal},
    const std::vector<Listed> listed = {SYSFACTS_EXPORT_LIST(SYSFACTS_LISTED)};
#undef SYSFACTS_LISTED
    EXPECT_EQ(listed, defExports(SYSFACTS_DEF_FILE));
}

TEST(ExportList, NamesFunctionsOfThePublicHeader) {
#define SYSFACTS_FUNCTION(name, ordinal) name,
    const std::vector<ExportFunction> functions = {SYSFACTS_EXPORT_LIST(SYSFACTS_FUNCTION)};
#undef SYSFACTS_FUNCTION
    EXPECT_EQ(functions.size(), 7u);
    for (ExportFunction f : functions) EXPECT_NE(f, nullptr);
}

}  // namespace
}  // namespace sysfacts
