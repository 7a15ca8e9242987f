// The export X-lists CMake writes from src/exports/exports.json (the DLL's
// .def comes from the same list, and the image check holds the built
// export table against it): in ordinal order 1..n, and the same exports
// with the same ordinals in the order they are shown.
#include "exports/export_list.h"
#include "exports/export_calls.h"
#include "sysfacts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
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

TEST(ExportList, OrdinalsRunFromOneInTheOrderOfTheNames) {
#define SYSFACTS_LISTED(name, ordinal) {#name, ordinal},
    const std::vector<Listed> listed = {SYSFACTS_EXPORT_LIST(SYSFACTS_LISTED)};
#undef SYSFACTS_LISTED
    ASSERT_EQ(listed.size(), static_cast<std::size_t>(SYSFACTS_EXPORT_COUNT));
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].ordinal, static_cast<int>(i) + 1) << listed[i].name;
        if (i > 0) EXPECT_LT(listed[i - 1].name, listed[i].name) << "names out of order";
    }
}

TEST(ExportList, TheShownOrderHasTheSameExports) {
#define SYSFACTS_LISTED(name, ordinal) {#name, ordinal},
    const std::vector<Listed> listed = {SYSFACTS_EXPORT_LIST(SYSFACTS_LISTED)};
#undef SYSFACTS_LISTED
#define SYSFACTS_SHOWN(name, ordinal, kept) {#name, ordinal},
    std::vector<Listed> shown = {SYSFACTS_EXPORTS_SHOWN(SYSFACTS_SHOWN)};
#undef SYSFACTS_SHOWN
    std::sort(shown.begin(), shown.end(), [](const Listed& a, const Listed& b) { return a.ordinal < b.ordinal; });
    EXPECT_EQ(shown, listed);
}

// Each listed name is a function of the public header with the exports'
// form, checked when this file compiles.
#define SYSFACTS_HAS_EXPORT_FORM(name, ordinal) \
    static_assert(std::is_same_v<decltype(&::name), ExportFunction>, #name " has the exports' form");
SYSFACTS_EXPORT_LIST(SYSFACTS_HAS_EXPORT_FORM)
#undef SYSFACTS_HAS_EXPORT_FORM

// ... and each a function of its own: no name of the list stands for
// another (a macro or an alias in the header making two names one).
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
