// No export ever reaches operator new: with every allocation through it
// failing, each answers its full text. On the DLL's runtime a failed
// operator new would throw, and the throw itself would end the process.
//
// A program of its own: the replaced operator applies to the whole binary.
#include "exports/export_calls.h"
#include "platform/fake_platform.h"
#include "sysfacts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> failAllocations{false};
std::atomic<int> refused{0};
}  // namespace

void* operator new(std::size_t size) {
    if (failAllocations.load()) {
        ++refused;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace sysfacts {
namespace {

struct Answer {
    const char* name;
    ExportFunction call;
    const wchar_t* text;
};

TEST(NoOperatorNew, EveryExportAnswersInFullWhileOperatorNewFails) {
    fake::State& system = fake::state();
    fake::windows7(system);
    system.uiLanguage = 1031;
    system.timeZone.bias = 300;
    system.country = L"Germany";
    system.screenWidth = 800;
    system.screenHeight = 600;
    system.widthMm = 598;
    system.heightMm = 336;
    // getInstallSoft is left out: the fake registry itself allocates. The
    // survey's storage is the process heap, failed through the fake heap
    // in out_of_memory_test.cpp.
    const Answer answers[] = {
        {"osDetail", osDetail, L"\"Microsoft Windows 7 (6.1.7601)\""},
        {"osLanguage", osLanguage, L"\"1031\""},
        {"osCountry", osCountry, L"\"Germany\""},
        {"osTimezone", osTimezone, L"\"GMT-05:00()\""},
        {"getScreenPixel", getScreenPixel, L"\"800*600\""},
        {"getScreenInch", getScreenInch, L"\"27.0\""},
    };
    for (const Answer& answer : answers) {
        wchar_t buffer[64] = {};
        failAllocations = true;
        const int length = answer.call(buffer, 64);
        failAllocations = false;
        EXPECT_EQ(std::wstring(buffer), answer.text) << answer.name;
        EXPECT_EQ(static_cast<std::size_t>(length), std::wstring(answer.text).size()) << answer.name;
    }
    EXPECT_EQ(refused.load(), 0) << "an export asked operator new for memory";
}

}  // namespace
}  // namespace sysfacts
