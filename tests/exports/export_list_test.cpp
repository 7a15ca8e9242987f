// The one list of the exports (src/exports/export_list.h) is the export
// table the DLL is linked with: src/exports/sysfacts.def.
#include "exports/export_list.h"
#include "exports/export_calls.h"
#include "sysfacts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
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

// Each listed name is a function of the public header with the exports'
// form, checked when this file compiles.
#define SYSFACTS_HAS_EXPORT_FORM(name, ordinal) \
    static_assert(std::is_same_v<decltype(&::name), ExportFunction>, #name " has the exports' form");
SYSFACTS_EXPORT_LIST(SYSFACTS_HAS_EXPORT_FORM)
#undef SYSFACTS_HAS_EXPORT_FORM

// ... and each a function of its own: no name of the list stands for
// another (a macro or an alias in the header making two names one). How
// many there are is the .def's to say, above.
TEST(ExportList, NamesDistinctFunctionsOfThePublicHeader) {
#define SYSFACTS_FUNCTION(name, ordinal) {#name, name},
    const std::vector<std::pair<std::string, ExportFunction>> functions = {
        SYSFACTS_EXPORT_LIST(SYSFACTS_FUNCTION)};
#undef SYSFACTS_FUNCTION
    for (std::size_t i = 0; i < functions.size(); ++i)
        for (std::size_t j = i + 1; j < functions.size(); ++j)
            EXPECT_NE(functions[i].second, functions[j].second)
                << functions[i].first << " and " << functions[j].first << " are one function";
}

}  // namespace
}  // namespace sysfacts
