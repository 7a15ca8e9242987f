// Calling the exports from native tests.
#pragma once

#include "platform/fake_platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace sysfacts {

using ExportFunction = int (*)(wchar_t*, int) noexcept;

// The export's text, with its returned length checked against it.
inline std::wstring callExport(ExportFunction exported) {
    wchar_t buffer[512] = {};
    const int length = exported(buffer, 512);
    EXPECT_EQ(static_cast<std::size_t>(length), std::wstring(buffer).size());
    return buffer;
}

// How the first caller into the fake behaves while the others race it.
enum class FirstCaller {
    // Held inside its first platform call until every other thread has its
    // answer: they must not wait for it past the bound, and one of them
    // takes its claim over.
    Held,
    // Gets on (the test makes its work slow but alive): the others wait for
    // its answer.
    Live,
};

// Releases all threads at once; thread i calls exports[i % exports.size()].
inline std::vector<std::wstring> raceFirstCalls(const std::vector<ExportFunction>& exports, int threadCount,
                                                FirstCaller first = FirstCaller::Held) {
    if (first == FirstCaller::Held) fake::state().latchThreads = threadCount;
    std::vector<std::wstring> texts(static_cast<std::size_t>(threadCount));
    std::atomic<int> waiting{threadCount};
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([&, i] {
            --waiting;
            while (waiting.load() > 0) std::this_thread::yield();
            texts[i] = callExport(exports[i % exports.size()]);
            ++fake::state().callsAnswered;
        });
    }
    for (auto& t : threads) t.join();
    if (first == FirstCaller::Held)
        EXPECT_TRUE(fake::state().latchSawAllAnswered.load())
            << "the other " << threadCount - 1 << " threads did not all answer while the first caller was held";
    fake::state().latchThreads = 0;
    return texts;
}

}  // namespace sysfacts
