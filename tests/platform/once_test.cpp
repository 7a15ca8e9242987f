// The once slot's claims, told step by step: the fake's clock stands still
// unless a test moves it, and its pause hook runs inside every wait, so a
// test plays the other caller's part between two looks of the one waiting.
#include "platform/once.h"

#include "exports/fixed_text.h"
#include "platform/fake_platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sysfacts::platform {
namespace {

using Text = FixedText<16>;

Text textOf(const wchar_t* units) {
    Text text;
    text.assign(units);
    return text;
}

class Once : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        fake::state().fixedClock = true;
        fake::state().ticks = 1000;
        resetSlot(slot);  // and no slot closed, as in a library loaded afresh
    }
    void TearDown() override { fake::reset(); }

    // Runs hook on every pause of the caller waiting, with the pause's
    // number from 1.
    void onPause(std::function<void(int)> hook) {
        fake::state().pauseHook = [this, hook] { hook(++pauses_); };
    }
    static void advance(std::uint32_t milliseconds) { fake::state().ticks += milliseconds; }
    static std::uint32_t now() { return fake::state().ticks.load(); }

    OnceSlot<Text> slot;
    int pauses_ = 0;
};

TEST_F(Once, TheFirstCallerClaimsAndPublishesAndLaterCallersGetItsValue) {
    EXPECT_EQ(publishedValue(slot), nullptr);
    {
        FirstCall<Text> first(slot);
        ASSERT_TRUE(first.claimed());
        Text local = textOf(L"first");
        EXPECT_EQ(&first.keep(local), &slot.value);
    }
    ASSERT_NE(publishedValue(slot), nullptr);
    EXPECT_EQ(slot.value.view(), L"first");
    FirstCall<Text> later(slot);
    EXPECT_EQ(later.published(), &slot.value);
    EXPECT_FALSE(later.claimed());
    Text other = textOf(L"other");
    EXPECT_EQ(&later.keep(other), &slot.value) << "a later offer is dropped";
    EXPECT_EQ(slot.value.view(), L"first");
    EXPECT_EQ(fake::state().pauses.load(), 0) << "nobody waited";
}

// The claimer is this test: it publishes from inside the waiter's fifth
// pause. A waiter that does not wait, or gives up on a claim whose clock
// has not moved, works the value out itself and is caught.
TEST_F(Once, ACallerBesideALiveClaimWaitsForItsValueInsteadOfWorking) {
    FirstCall<Text> claimer(slot);
    ASSERT_TRUE(claimer.claimed());
    Text claimers = textOf(L"claimer's");
    onPause([&](int pause) {
        if (pause == 5) claimer.keep(claimers);
        ASSERT_LE(pause, 5) << "still waiting after the value was published";
    });
    FirstCall<Text> waiter(slot);
    EXPECT_EQ(waiter.published(), &slot.value) << "the waiter should answer the claimer's value";
    EXPECT_FALSE(waiter.claimed()) << "the waiter took over a claim whose clock had not moved";
    EXPECT_EQ(pauses_, 5);
}

// The claimer steps every 50 ms for a second, five times the bound: a
// waiter that measured the bound from its own arrival rather than from the
// claim's last step would take over a live claim.
TEST_F(Once, AClaimThatStepsIsWaitedForPastTheBound) {
    FirstCall<Text> claimer(slot);
    const Progress progress = claimer.progress();
    Text claimers = textOf(L"stepped");
    onPause([&](int pause) {
        advance(50);
        if (now() < 1000 + 5 * kStallMilliseconds)
            progress.step();
        else
            claimer.keep(claimers);
    });
    FirstCall<Text> waiter(slot);
    EXPECT_FALSE(waiter.claimed()) << "took over a claim that stepped " << (now() - 1000) << " ms";
    ASSERT_EQ(waiter.published(), &slot.value);
    EXPECT_EQ(slot.value.view(), L"stepped");
}

// A claimer that stops (killed or suspended) is taken over once its last
// step is kStallMilliseconds old, not before; the value is then kept
// again, and the old claimer, resuming, neither writes the slot nor steps
// the new claim.
TEST_F(Once, AStalledClaimIsTakenOverAtTheBoundAndCachingResumes) {
    FirstCall<Text> stalled(slot);
    const Progress oldProgress = stalled.progress();
    advance(30);
    oldProgress.step();  // its last step, at 1030
    onPause([&](int) { advance(10); });
    std::optional<FirstCall<Text>> taker(std::in_place, slot);
    ASSERT_TRUE(taker->claimed()) << "never took over";
    EXPECT_GE(now(), 1030 + kStallMilliseconds) << "took over before the bound";
    EXPECT_LT(now(), 1030 + kStallMilliseconds + 10) << "waited past the bound";

    const std::uint32_t takenAt = slot.claim.lastStep.load();
    advance(5);
    oldProgress.step();
    EXPECT_EQ(slot.claim.lastStep.load(), takenAt) << "the old claimer stepped the new claim";

    Text takers = textOf(L"taker's");
    EXPECT_EQ(taker->keep(takers).view(), L"taker's");
    taker.reset();
    Text resumed = textOf(L"resumed");
    EXPECT_EQ(&stalled.keep(resumed), &slot.value) << "the resumed claimer answers the published value";
    EXPECT_EQ(slot.value.view(), L"taker's") << "the resumed claimer wrote the slot";
    FirstCall<Text> later(slot);
    EXPECT_EQ(later.published(), &slot.value) << "kept again after the takeover";
}

// A caller that comes long after its claimer stopped takes over without
// waiting at all.
TEST_F(Once, ALateCallerBehindALongDeadClaimTakesOverAtOnce) {
    FirstCall<Text> dead(slot);
    advance(60 * 1000);
    FirstCall<Text> late(slot);
    EXPECT_TRUE(late.claimed());
    EXPECT_EQ(fake::state().pauses.load(), 0);
}

// A claim stamped by a caller whose clock reads later than this one's (it
// read the clock after this caller did) is fresh, not 49 days old.
TEST_F(Once, AStampNewerThanTheWaitersClockIsFresh) {
    FirstCall<Text> claimer(slot);
    slot.claim.lastStep.store(now() + 3);
    Text claimers = textOf(L"newer");
    onPause([&](int pause) {
        if (pause == 3) claimer.keep(claimers);
    });
    FirstCall<Text> waiter(slot);
    EXPECT_FALSE(waiter.claimed());
    EXPECT_EQ(waiter.published(), &slot.value);
}

// A claimer whose value is not to be kept gives its claim up; a caller that
// waited for it claims the slot when it is left empty.
TEST_F(Once, AClaimGivenUpLeavesTheSlotToTheWaiter) {
    std::optional<FirstCall<Text>> claimer(std::in_place, slot);
    onPause([&](int pause) {
        if (pause == 3) claimer.reset();  // gives up
    });
    FirstCall<Text> waiter(slot);
    EXPECT_TRUE(waiter.claimed());
    EXPECT_EQ(pauses_, 3) << "waited on after the claim was given up";
}

// Claims given up one after another, each at once followed by another
// caller's claim (a survey of a registry that does not settle): a waiter
// waits through kReleasesWaited of them for a value that is kept, and works
// on its own after one more, so racing callers take turns instead of all
// working at once, and nobody queues for long.
TEST_F(Once, AWaiterWaitsThroughAFewClaimsGivenUpThenWorksOnItsOwn) {
    for (const std::uint32_t givenUp : {1u, kReleasesWaited, kReleasesWaited + 1}) {
        SCOPED_TRACE(std::to_string(givenUp) + " claims given up");
        resetSlot(slot);
        std::optional<FirstCall<Text>> claimer(std::in_place, slot);
        std::uint32_t released = 0;
        bool kept = false;
        Text last = textOf(L"kept");
        onPause([&](int pause) {
            if (pause % 3 != 0 || kept) return;
            if (released < givenUp) {
                claimer.reset();
                ++released;
                claimer.emplace(slot);
            } else {
                claimer->keep(last);
                kept = true;
            }
        });
        FirstCall<Text> waiter(slot);
        EXPECT_FALSE(waiter.claimed());
        if (givenUp <= kReleasesWaited) {
            EXPECT_EQ(waiter.published(), &slot.value) << "stopped waiting after " << released << " claims given up";
        } else {
            EXPECT_EQ(waiter.published(), nullptr) << "waited through " << released << " claims given up";
            EXPECT_FALSE(kept);
        }
        fake::state().pauseHook = nullptr;
        claimer.reset();
    }
}

// A value whose copy into the slot a test can watch.
struct Watched {
    int number = 0;
    static inline std::function<void()> duringCopy;
    Watched& operator=(Watched&& other) noexcept {
        if (duringCopy) duringCopy();
        number = other.number;
        return *this;
    }
};

// The slot is published only once the copy is whole: a reader looking
// while the copy is made must see nothing published.
TEST_F(Once, NothingIsPublishedUntilTheCopyIsWhole) {
    OnceSlot<Watched> watched;
    bool looked = false;
    Watched::duringCopy = [&] {
        looked = true;
        EXPECT_EQ(publishedValue(watched), nullptr) << "published before the value was copied in";
        fake::state().pauseHook = [] { advance(10); };  // the reader gives up on the copy in time
        FirstCall<Watched> reader(watched);
        EXPECT_EQ(reader.published(), nullptr) << "a caller was handed the slot before the value was copied in";
    };
    FirstCall<Watched> first(watched);
    Watched local{42};
    first.keep(local);
    Watched::duringCopy = nullptr;
    EXPECT_TRUE(looked);
    ASSERT_NE(publishedValue(watched), nullptr);
    EXPECT_EQ(watched.value.number, 42);
}

// A copy cannot be taken over (its copier might still be writing): a copy
// stalled for the bound is abandoned, callers then work on their own at
// once, and the copier, if it resumes, still publishes its whole value.
TEST_F(Once, AStalledCopyIsAbandonedAndStillPublishedWhenItsCopierResumes) {
    OnceSlot<Watched> watched;
    int abandonedAfter = -1;
    int laterPauses = -1;
    bool copying = false;
    Watched::duringCopy = [&] {
        if (copying) return;  // the waiter's own copy
        copying = true;
        fake::state().pauseHook = [] { advance(10); };
        const std::uint32_t start = now();
        {
            FirstCall<Watched> waiter(watched);
            EXPECT_FALSE(waiter.claimed());
            EXPECT_EQ(waiter.published(), nullptr);
            abandonedAfter = static_cast<int>(now() - start);
            Watched own{7};
            EXPECT_EQ(waiter.keep(own).number, 7) << "an abandoned slot answers the caller's own value";
        }
        const int before = fake::state().pauses.load();
        FirstCall<Watched> later(watched);
        laterPauses = fake::state().pauses.load() - before;
    };
    FirstCall<Watched> copier(watched);
    Watched local{42};
    copier.keep(local);
    Watched::duringCopy = nullptr;
    EXPECT_GE(abandonedAfter, static_cast<int>(kStallMilliseconds));
    EXPECT_LT(abandonedAfter, static_cast<int>(kStallMilliseconds) + 20);
    EXPECT_EQ(laterPauses, 0) << "a caller waited on an abandoned copy";
    ASSERT_NE(publishedValue(watched), nullptr) << "the resumed copier's whole value was not published";
    EXPECT_EQ(watched.value.number, 42);
}

// Once the library has released its values at unload, no claimer is left
// to finish: a later caller (another DLL's detach) works on its own at once.
TEST_F(Once, AfterUnloadACallerDoesNotWaitForAClaimNobodyWillFinish) {
    OnceSlot<Text> released;
    FirstCall<Text> leftBehind(slot);  // a thread Windows ended at process exit
    closeSlot(released);
    onPause([&](int) { advance(10); });
    FirstCall<Text> late(slot);
    EXPECT_FALSE(late.claimed());
    EXPECT_EQ(late.published(), nullptr);
    EXPECT_EQ(pauses_, 0) << "a caller after unload waited for a claim nobody will finish";
    resetSlot(released);
}

TEST_F(Once, AClosedSlotPublishesNothingAndAResetOneStartsAgain) {
    {
        FirstCall<Text> first(slot);
        Text kept = textOf(L"kept");
        first.keep(kept);
    }
    EXPECT_TRUE(closeSlot(slot)) << "a value had been published";
    EXPECT_TRUE(slotClosed(slot));
    EXPECT_EQ(publishedValue(slot), nullptr);
    {
        FirstCall<Text> late(slot);
        EXPECT_TRUE(late.closed());
        Text own = textOf(L"late");
        EXPECT_EQ(&late.keep(own), &own);
    }
    EXPECT_EQ(publishedValue(slot), nullptr) << "nothing is published after closing";
    EXPECT_FALSE(closeSlot(slot));
    resetSlot(slot);
    FirstCall<Text> fresh(slot);
    EXPECT_TRUE(fresh.claimed());
}

// Racing callers on the real clock: one claims and works for 50 ms,
// stepping each millisecond; the others wait for its value. One more may
// have worked if the machine held the claimer past the bound; every
// caller working is the herd this slot prevents.
TEST(OnceSlotRacing, RacingCallersWaitForTheOneClaimerAndAnswerItsValue) {
    fake::reset();
    constexpr int kThreads = 16;
    OnceSlot<Text> slot;
    resetSlot(slot);
    std::atomic<int> arrived{0}, worked{0};
    std::vector<std::wstring> answers(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            ++arrived;
            while (arrived.load() < kThreads) std::this_thread::yield();
            FirstCall<Text> call(slot);
            if (const Text* kept = call.published()) {
                answers[i] = std::wstring(kept->view());
                return;
            }
            ++worked;
            const Progress progress = call.progress();
            for (int ms = 0; ms < 50; ++ms) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                progress.step();
            }
            Text local = textOf(std::to_wstring(i).c_str());
            answers[i] = std::wstring(call.keep(local).view());
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_LE(worked.load(), 2) << "callers worked instead of waiting for the claimer";
    ASSERT_NE(publishedValue(slot), nullptr);
    const std::wstring published(slot.value.view());
    for (int i = 0; i < kThreads; ++i) EXPECT_EQ(answers[i], published) << "thread " << i;
}

}  // namespace
}  // namespace sysfacts::platform
