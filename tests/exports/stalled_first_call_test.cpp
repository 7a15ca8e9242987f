// A thread that never comes back from a kept export's first call (it was
// ended by TerminateThread, or hangs in a system call) holds nobody up for
// longer than a claim may go without a step: every export, the one it is
// inside and the one sharing its record included, answers other callers
// within a second, with the texts a fresh library gives.
#include "exports/export_list.h"
#include "exports/export_calls.h"
#include "platform/fake_platform.h"
#include "software/registry_fixture.h"
#include "sysfacts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cwchar>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace sysfacts {
namespace {

#define SYSFACTS_EXPORT_ENTRY(name, ordinal) {#name, name},
const std::pair<const char*, ExportFunction> kExportFunctions[] = {SYSFACTS_EXPORT_LIST(SYSFACTS_EXPORT_ENTRY)};
#undef SYSFACTS_EXPORT_ENTRY

struct Expected {
    const char* name;
    const wchar_t* text;
};
const Expected kTexts[] = {
    {"getInstallSoft", L"\"syncios, itunes, \""},
    {"getScreenInch", L"\"15.5\""},
    {"getScreenPixel", L"\"1920*1080\""},
    {"osCountry", L"\"India\""},
    {"osDetail", L"\"Microsoft Windows 7 (6.1.7601)\""},
    {"osLanguage", L"\"1033\""},
    {"osTimezone", L"\"GMT+05:30(India Standard Time)\""},
};

class StalledFirstCall : public Registry, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        Registry::SetUp();
        fake::windows7(system);
        system.timeZone.bias = -330;
        std::wcsncpy(system.timeZone.standardName, L"India Standard Time", 32);
        system.country = L"India";
        add(own(), L"iTunes");
        add(own(), L"Syncios");
        system.screenWidth = 1920;
        system.screenHeight = 1080;
        system.widthMm = 344;
        system.heightMm = 194;
    }
};

ExportFunction exportNamed(const std::string& name) {
    for (const auto& [exportName, function] : kExportFunctions)
        if (name == exportName) return function;
    return nullptr;
}

TEST_P(StalledFirstCall, EveryExportStillAnswersAtOnce) {
    const std::string stalledExport = GetParam();
    system.stallFirstCall = true;
    std::thread first([&] { callExport(exportNamed(stalledExport)); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!system.stalled.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(system.stalled.load()) << stalledExport << "'s first call never reached the system";

    for (const Expected& e : kTexts) {
        auto answer = std::async(std::launch::async, [&] { return callExport(exportNamed(e.name)); });
        if (answer.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
            ADD_FAILURE() << "export " << e.name << " waited over a second for the stalled first call of "
                          << stalledExport;
            system.releaseStall = true;  // lets a library that waits for it finish
        }
        EXPECT_EQ(answer.get(), e.text) << "export " << e.name << " beside the stalled " << stalledExport;
    }
    system.releaseStall = true;
    first.join();
    // The stalled caller's own text, once it comes back, is the kept one.
    for (const Expected& e : kTexts) EXPECT_EQ(callExport(exportNamed(e.name)), e.text) << e.name;
}

// Every export the library's list keeps.
std::vector<const char*> keptExports() {
    std::vector<const char*> kept;
#define SYSFACTS_KEPT_EXPORT(name, ordinal, isKept) \
    if (isKept) kept.push_back(#name);
    SYSFACTS_EXPORTS_SHOWN(SYSFACTS_KEPT_EXPORT)
#undef SYSFACTS_KEPT_EXPORT
    return kept;
}

INSTANTIATE_TEST_SUITE_P(KeptExports, StalledFirstCall, ::testing::ValuesIn(keptExports()),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace sysfacts
