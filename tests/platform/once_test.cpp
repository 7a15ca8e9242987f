#include "platform/once.h"

#include "exports/fixed_text.h"

#include <gtest/gtest.h>

#include <atomic>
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

TEST(OnceSlot, TheFirstPublicationWinsAndLaterOffersGetIt) {
    OnceSlot<Text> slot;
    EXPECT_EQ(publishedValue(slot), nullptr);
    Text first = textOf(L"first");
    EXPECT_EQ(publishValue(slot, first).view(), L"first");
    ASSERT_NE(publishedValue(slot), nullptr);
    Text second = textOf(L"second");
    const Text& answer = publishValue(slot, second);
    EXPECT_EQ(answer.view(), L"first") << "a later offer is dropped";
    EXPECT_EQ(&answer, &slot.value);
    EXPECT_EQ(second.view(), L"second") << "the dropped copy is left alone";
}

// A caller that claimed the slot and never published (it died while
// copying) costs the caching only: later callers answer their own values
// at once and never wait.
TEST(OnceSlot, AClaimNeverPublishedLeavesEveryCallerItsOwnValue) {
    OnceSlot<Text> slot;
    slot.state.store(OnceSlot<Text>::kClaimed);
    for (const wchar_t* units : {L"a", L"b"}) {
        Text local = textOf(units);
        const Text& answer = publishValue(slot, local);
        EXPECT_EQ(&answer, &local) << units;
        EXPECT_EQ(publishedValue(slot), nullptr) << units;
    }
}

TEST(OnceSlot, AClosedSlotPublishesNothingAndAResetOneStartsAgain) {
    OnceSlot<Text> slot;
    Text kept = textOf(L"kept");
    publishValue(slot, kept);
    EXPECT_TRUE(closeSlot(slot)) << "a value had been published";
    EXPECT_TRUE(slotClosed(slot));
    EXPECT_EQ(publishedValue(slot), nullptr);
    Text late = textOf(L"late");
    EXPECT_EQ(&publishValue(slot, late), &late);
    EXPECT_EQ(publishedValue(slot), nullptr) << "nothing is published after closing";
    EXPECT_FALSE(closeSlot(slot));
    resetSlot(slot);
    Text fresh = textOf(L"fresh");
    EXPECT_EQ(publishValue(slot, fresh).view(), L"fresh");
}

// Every racing thread offers a value of its own; each must answer the one
// value that was published, whichever thread that was.
TEST(OnceSlotRacing, EveryCallerAnswersTheOnePublishedValue) {
    constexpr int kThreads = 16;
    OnceSlot<Text> slot;
    std::atomic<int> arrived{0};
    std::vector<std::wstring> answers(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            ++arrived;
            while (arrived.load() < kThreads) std::this_thread::yield();
            Text local = textOf(std::to_wstring(i).c_str());
            answers[i] = std::wstring(publishValue(slot, local).view());
        });
    }
    for (auto& t : threads) t.join();
    ASSERT_NE(publishedValue(slot), nullptr);
    const std::wstring published(slot.value.view());
    for (int i = 0; i < kThreads; ++i) EXPECT_EQ(answers[i], published) << "thread " << i;
}

}  // namespace
}  // namespace sysfacts::platform
