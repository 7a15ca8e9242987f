#include "platform/once.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace sysfacts::platform {
namespace {

TEST(CallOnce, AFailedBodyLeavesTheFlagUnsetAndALaterCallRetries) {
    OnceFlag flag;
    int runs = 0;
    EXPECT_FALSE(callOnce(flag, [&] { ++runs; return false; }));
    EXPECT_EQ(flag.state.load(), OnceFlag::kPending);
    EXPECT_TRUE(callOnce(flag, [&] { ++runs; return true; }));
    EXPECT_TRUE(callOnce(flag, [&] { ++runs; return true; })) << "done stays done";
    EXPECT_EQ(runs, 2);
}

TEST(CallOnce, AThrowingBodyReleasesTheLockAndALaterCallRetries) {
    OnceFlag flag;
    EXPECT_THROW(callOnce(flag, []() -> bool { throw std::runtime_error("body"); }),
                 std::runtime_error);
    EXPECT_EQ(flag.state.load(), OnceFlag::kPending);
    // Would block for ever if the lock had been left held.
    EXPECT_TRUE(callOnce(flag, [] { return true; }));
}

TEST(CallOnce, AClosedFlagRunsNoBody) {
    OnceFlag flag;
    EXPECT_TRUE(callOnce(flag, [] { return true; }));
    closeOnce(flag);
    int runs = 0;
    EXPECT_FALSE(callOnce(flag, [&] { ++runs; return true; }));
    EXPECT_EQ(runs, 0);
    resetOnce(flag);
    EXPECT_TRUE(callOnce(flag, [&] { ++runs; return true; }));
    EXPECT_EQ(runs, 1);
}

// The first caller's body holds until every other thread has arrived and
// then keeps going for a while; a caller that did not wait for it would
// return before the body has finished.
TEST(CallOnceRacing, ExactlyOneBodyRunsAndEveryCallerWaitsForIt) {
    constexpr int kThreads = 16;
    OnceFlag flag;
    std::atomic<int> runs{0}, arrived{0};
    std::atomic<bool> finished{false};
    std::vector<int> sawFinished(kThreads, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            ++arrived;
            const bool done = callOnce(flag, [&] {
                ++runs;
                while (arrived.load() < kThreads) std::this_thread::yield();
                for (int spin = 0; spin < 2000; ++spin) std::this_thread::yield();
                finished = true;
                return true;
            });
            sawFinished[i] = done && finished.load() ? 1 : 0;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(runs.load(), 1);
    for (int i = 0; i < kThreads; ++i) EXPECT_EQ(sawFinished[i], 1) << "thread " << i;
}

}  // namespace
}  // namespace sysfacts::platform
