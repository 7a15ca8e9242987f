// Allocation failure while an export composes its text.
#include "platform/fake_platform.h"
#include "sysfacts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> failAllocations{false};
}  // namespace

// Replaces the program's allocator so a test can make every allocation fail.
void* operator new(std::size_t size) {
    if (failAllocations.load()) throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace sysfacts {
namespace {

TEST(OutOfMemory, ExportGivesEmptyQuotesAndTriesAgainLater) {
    fake::reset();
    fake::State& system = fake::state();
    system.version = {6, 1, 7601, 1};
    system.ntdllMissing = true;

    wchar_t buffer[64] = {L'x'};
    failAllocations = true;
    const int length = osDetail(buffer, 64);
    failAllocations = false;
    EXPECT_EQ(length, 2);
    EXPECT_STREQ(buffer, L"\"\"");

    EXPECT_EQ(osDetail(buffer, 64), 32);
    EXPECT_STREQ(buffer, L"\"Microsoft Windows 7 (6.1.7601)\"");
    EXPECT_EQ(system.getVersionExCalls.load(), 2) << "the snapshot is gathered again";
}

}  // namespace
}  // namespace sysfacts
