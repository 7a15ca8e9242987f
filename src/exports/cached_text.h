// Once-only guards, the process-wide texts of the cached exports and the
// bodies of all exports.
//
// std::call_once cannot serve here: with the win32-thread runtime it sits on
// __gthread_once, which leaves its flag "started" when the callable throws,
// so the next caller would spin for ever. This guard releases its lock on
// the way out of a throwing body and stays unset, so a later call retries.
#pragma once

#include "exports/result.h"
#include "platform/platform.h"

#include <atomic>
#include <string>

namespace sysfacts {

struct OnceFlag {
    std::atomic<bool> done{false};
    platform::Lock lock;
};

// Runs body once per flag; callers that arrive meanwhile wait for it. A body
// that throws marks nothing and lets the exception through.
template <typename Body>
void callOnce(OnceFlag& flag, Body&& body) {
    if (flag.done.load(std::memory_order_acquire)) return;
    platform::LockGuard guard(flag.lock);
    if (flag.done.load(std::memory_order_relaxed)) return;
    body();
    flag.done.store(true, std::memory_order_release);
}

struct CachedText {
    OnceFlag once;
    std::wstring text;
};

// The body of a cached export: each Value has a process-wide text of its
// own, quoted(Value()) computed on the first successful call, and copies it
// out. When composing fails (out of memory), copies out the empty quoted
// text and keeps nothing.
template <std::wstring (*Value)()>
int copyCachedText(wchar_t* buffer, int capacity) noexcept {
    static CachedText cache;
    try {
        callOnce(cache.once, [] { cache.text = quoted(Value()); });
    } catch (...) {
        return copyResult(L"\"\"", buffer, capacity);
    }
    return copyResult(cache.text, buffer, capacity);
}

// The body of a per-call export: text() is already quoted and kept nowhere.
template <typename Text>
int copyFreshText(Text&& text, wchar_t* buffer, int capacity) noexcept {
    try {
        return copyResult(text(), buffer, capacity);
    } catch (...) {
        return copyResult(L"\"\"", buffer, capacity);
    }
}

}  // namespace sysfacts
