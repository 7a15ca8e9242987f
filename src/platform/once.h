// A once-only guard over the platform's Lock.
//
// std::call_once cannot serve here: with the win32-thread runtime it sits on
// __gthread_once, which leaves its flag "started" when the callable throws,
// so the next caller would spin for ever; and the library reports a failed
// computation (memory ran out) by a result, not by throwing. This guard
// leaves its flag unset when the body fails or throws, so a later call
// retries.
#pragma once

#include "platform/platform.h"

#include <atomic>

namespace sysfacts::platform {

// All-zero at start, so a static OnceFlag is constant-initialised: no
// function-local-static guard and no dynamic initialisation stand in front
// of its first load.
struct OnceFlag {
    enum : int { kPending = 0, kDone = 1, kClosed = 2 };
    std::atomic<int> state{kPending};
    Lock lock;
};

namespace detail {

template <typename Body>
[[gnu::noinline]] bool callOnceLocked(OnceFlag& flag, Body& body) {
    LockGuard guard(flag.lock);
    const int state = flag.state.load(std::memory_order_relaxed);
    if (state != OnceFlag::kPending) return state == OnceFlag::kDone;
    if (!body()) return false;
    flag.state.store(OnceFlag::kDone, std::memory_order_release);
    return true;
}

}  // namespace detail

// Runs body (which returns whether it succeeded) until it succeeds once;
// callers that arrive meanwhile wait for it. True when the guarded state is
// complete. A body that fails, or throws, marks nothing, so a later call
// runs it again. After closeOnce, no body runs and the answer is false.
//
// The path after the first success is one acquire load.
template <typename Body>
inline bool callOnce(OnceFlag& flag, Body&& body) {
    const int state = flag.state.load(std::memory_order_acquire);
    if (state == OnceFlag::kDone) return true;
    if (state == OnceFlag::kClosed) return false;
    return detail::callOnceLocked(flag, body);
}

// Whether a body has succeeded: the one acquire load of the path after it.
inline bool onceDone(const OnceFlag& flag) noexcept {
    return flag.state.load(std::memory_order_acquire) == OnceFlag::kDone;
}

// For state released at unload: every later callOnce answers false at once.
// Takes no lock: at process exit Windows has already ended the other
// threads, and one ended inside a body would hold the lock for ever.
inline void closeOnce(OnceFlag& flag) noexcept {
    flag.state.store(OnceFlag::kClosed, std::memory_order_release);
}

// Back to "not yet", for a test that needs a fresh process-wide state.
inline void resetOnce(OnceFlag& flag) noexcept {
    LockGuard guard(flag.lock);
    flag.state.store(OnceFlag::kPending, std::memory_order_release);
}

}  // namespace sysfacts::platform
