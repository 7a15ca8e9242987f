// A value worked out once per process and published without a lock.
//
// No guard is held while a value is worked out: racing first callers each
// work it out in storage of their own (their stack), and the first one to
// claim the slot copies its value in and publishes it. The others drop
// their copies and answer the published value. So no caller waits for
// another's work: a thread that dies inside its first call (TerminateThread,
// a host ending a worker, ExitProcess ending every other thread) or blocks
// there stalls nobody, and nothing waits on the loader lock while holding a
// guard. The one wait left is bounded: a caller that finds the slot claimed
// yields a few times for the claimer's copy. A thread that dies after
// claiming the slot but before publishing costs only the caching: every
// later caller then answers a value of its own.
//
// The path after the first publication is one acquire load.
#pragma once

#include "platform/platform.h"

#include <atomic>
#include <utility>

namespace sysfacts::platform {

// All-zero at start (with a constant-initialised value), so a static slot
// has no dynamic initialisation in front of its first load.
template <typename T>
struct OnceSlot {
    enum : int { kEmpty = 0, kClaimed = 1, kPublished = 2, kClosed = 3 };
    std::atomic<int> state{kEmpty};
    // Written only by the one caller that claimed the slot, before it
    // publishes; read only after an acquire load saw kPublished.
    T value;
};

// The published value, or null while there is none (or the slot is closed).
template <typename T>
[[gnu::always_inline]] inline const T* publishedValue(const OnceSlot<T>& slot) noexcept {
    return slot.state.load(std::memory_order_acquire) == OnceSlot<T>::kPublished ? &slot.value : nullptr;
}

// Whether the slot was closed (its value released at unload).
template <typename T>
inline bool slotClosed(const OnceSlot<T>& slot) noexcept {
    return slot.state.load(std::memory_order_acquire) == OnceSlot<T>::kClosed;
}

// How often a caller that finds the slot claimed gives up its time slice
// for the claimer to finish its copy (a few hundred bytes, no system call)
// before it answers its own value instead.
inline constexpr int kClaimYields = 64;

// Offers local, worked out by this caller, as the slot's value and returns
// the value to answer: local's own (moved into the slot) when this caller
// published first, the value another caller published when it was first,
// and local itself when the slot is closed, or claimed by a caller that
// did not finish its copy within kClaimYields (it died or was suspended
// while copying). Never blocks.
template <typename T>
const T& publishValue(OnceSlot<T>& slot, T& local) noexcept {
    int seen = OnceSlot<T>::kEmpty;
    if (slot.state.compare_exchange_strong(seen, OnceSlot<T>::kClaimed, std::memory_order_acquire,
                                           std::memory_order_acquire)) {
        slot.value = std::move(local);
        slot.state.store(OnceSlot<T>::kPublished, std::memory_order_release);
        return slot.value;
    }
    for (int yields = 0; seen == OnceSlot<T>::kClaimed && yields < kClaimYields; ++yields) {
        yieldThread();
        seen = slot.state.load(std::memory_order_acquire);
    }
    return seen == OnceSlot<T>::kPublished ? slot.value : local;
}

// For a value released at unload: every later caller sees no published
// value and a closed slot. Takes no lock and waits for nobody: at process
// exit Windows has already ended the other threads. True when a value had
// been published (the caller then releases it).
template <typename T>
inline bool closeSlot(OnceSlot<T>& slot) noexcept {
    return slot.state.exchange(OnceSlot<T>::kClosed, std::memory_order_acq_rel) == OnceSlot<T>::kPublished;
}

// Back to "not yet", for a test that needs a fresh process-wide state; no
// caller may be inside meanwhile.
template <typename T>
inline void resetSlot(OnceSlot<T>& slot) noexcept {
    slot.state.store(OnceSlot<T>::kEmpty, std::memory_order_release);
}

}  // namespace sysfacts::platform
