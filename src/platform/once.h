// A value worked out once per process and published without a lock.
//
// The first caller claims the work; racing callers wait for its value
// rather than each working it out again (a survey of the registry takes
// seconds, and 32 of them at once take 32 times the work). But nobody waits
// on a claimer that makes no progress: the claimer stamps the slot with the
// time of every step of its work, and a caller that finds the stamp
// kStallMilliseconds old takes the claim over and does the work itself. A
// claimer that was killed (TerminateThread, a host ending a worker),
// suspended or blocked therefore holds others up by that bound at most,
// and the value is kept again by whoever took over.
//
// The loader lock: a caller inside another DLL's DllMain holds it, and a
// claimer that needs it (LoadLibraryW, GetModuleHandleW) cannot go on until
// that caller returns. Windows documents no way to ask whether the current
// thread holds the loader lock, so such a caller is not told apart: it waits
// out the bound like any other, takes the claim over and works with the
// lock it already holds (the loader's calls enter it again). The blocked
// claimer, once on its way, finds its claim taken and answers the published
// value. So the bound alone keeps it safe, and it is the longest wait.
//
// A claimer that resumes after its claim was taken over answers the value
// published meanwhile, or its own: it never writes the slot. Nothing holds
// a lock, and nothing is waited for with one held. The path after the
// first publication is one acquire load.
#pragma once

#include "platform/platform.h"

#include <atomic>
#include <cstdint>
#include <utility>

namespace sysfacts::platform {

// How long a claim may go without a step before another caller takes it
// over. A live claimer steps far more often (a registry entry takes well
// under a millisecond); taking over a live one costs only the work twice.
inline constexpr std::uint32_t kStallMilliseconds = 200;

// How often a waiting caller gives up its time slice before it sleeps
// between looks instead: a short piece of work (a system record) is over
// within these, and a long one (the survey) is not slowed by spinning.
inline constexpr int kWaitYields = 64;

// How many claims given up (answers not to be kept, such as a survey of a
// registry that did not settle) a waiting caller waits through before it
// works on its own: racing callers then take turns rather than all working
// at once, and an answer that is never kept still holds nobody up for long.
inline constexpr std::uint32_t kReleasesWaited = 3;

// The slot's state word: a status in the low bits and, above them, the
// number of the latest claim, so that a claim taken over, or given up and
// made again, is never mistaken for the one a caller saw before.
namespace slot_word {
enum Status : std::uint32_t {
    kEmpty = 0,      // nobody works on it (a claim given up leaves this too)
    kClaimed = 1,    // a claimer works on it
    kCopying = 2,    // a claimer copies its value in
    kPublished = 3,  // the value is there for good
    kAbandoned = 4,  // a copy that stalled: every caller works on its own
    kClosed = 5,     // released at unload
};
constexpr std::uint32_t kStatusBits = 3;
constexpr std::uint32_t kStatusMask = (1u << kStatusBits) - 1;
constexpr Status status(std::uint32_t word) noexcept { return static_cast<Status>(word & kStatusMask); }
constexpr std::uint32_t claimNumber(std::uint32_t word) noexcept { return word >> kStatusBits; }
constexpr std::uint32_t make(std::uint32_t number, Status s) noexcept { return number << kStatusBits | s; }
}  // namespace slot_word

// Set when the library releases its values at unload (closeSlot). No other
// thread is inside then (at process exit Windows has ended them all; at
// FreeLibrary none may be), so a claim still held is one that will never
// be finished, and a caller that comes later (from another DLL's detach)
// works on its own at once instead of waiting out the bound.
inline std::atomic<bool> slotsClosing{false};

// A slot's claim, whatever its value's type. All-zero at start.
struct OnceClaim {
    std::atomic<std::uint32_t> state{slot_word::kEmpty};
    // tickCount() when the current claim was made or last stepped.
    std::atomic<std::uint32_t> lastStep{0};
    // Claims given up without a value (the work failed, or its answer is
    // not to be kept): a caller waits through kReleasesWaited at most.
    std::atomic<std::uint32_t> releases{0};
};

// All-zero at start (with a constant-initialised value), so a static slot
// has no dynamic initialisation in front of its first load.
template <typename T>
struct OnceSlot {
    OnceClaim claim;
    // Written only by the one caller that moved the slot to kCopying, before
    // it publishes; read only after an acquire load saw kPublished.
    T value;
};

// The published value, or null while there is none (or the slot is closed).
template <typename T>
[[gnu::always_inline]] inline const T* publishedValue(const OnceSlot<T>& slot) noexcept {
    return slot_word::status(slot.claim.state.load(std::memory_order_acquire)) == slot_word::kPublished
               ? &slot.value
               : nullptr;
}

// What a claimer's work tells the callers waiting for it: each step shows
// that the work goes on. A default one (or a claim lost to a taker-over)
// tells nobody anything.
class Progress {
public:
    constexpr Progress() noexcept = default;
    Progress(OnceClaim& claim, std::uint32_t word) noexcept : claim_(&claim), word_(word) {}

    void step() const noexcept {
        if (claim_ != nullptr && claim_->state.load(std::memory_order_relaxed) == word_)
            claim_->lastStep.store(tickCount(), std::memory_order_relaxed);
    }

private:
    OnceClaim* claim_ = nullptr;
    std::uint32_t word_ = 0;
};

// A caller's turn at a slot without a published value: what it found while
// it waited, and its claim. The part of FirstCall that does not depend on
// the value's type, so the library holds one copy of it.
class OnceTurn {
public:
    enum class Found { Published, Closed, Claimed, Alone };

    // Waits while another caller's claim makes progress.
    [[gnu::noinline]] explicit OnceTurn(OnceClaim& claim) noexcept : claim_(claim) {
        using namespace slot_word;
        const std::uint32_t releasesSeen = claim_.releases.load(std::memory_order_acquire);
        std::uint32_t copyWatched = 0, copySince = 0;
        for (int look = 0;; ++look) {
            std::uint32_t word = claim_.state.load(std::memory_order_acquire);
            switch (status(word)) {
            case kPublished: found_ = Found::Published; return;
            case kClosed: found_ = Found::Closed; return;
            case kEmpty:
                if (take(word)) return;
                continue;  // another caller claimed it first: look again
            case kClaimed:
                if (slotsClosing.load(std::memory_order_relaxed)) return;
                // Past a few claims given up while this caller waited, it
                // works on its own rather than queue behind claim after claim.
                if (claim_.releases.load(std::memory_order_acquire) - releasesSeen > kReleasesWaited) return;
                if (stalled(claim_.lastStep.load(std::memory_order_relaxed)) && take(word)) return;
                break;
            case kCopying:
                if (slotsClosing.load(std::memory_order_relaxed)) return;
                if (word != copyWatched) {
                    copyWatched = word;
                    copySince = tickCount();
                } else if (stalled(copySince)) {
                    // The copier died or was suspended in its copy, which
                    // cannot be taken over: every caller works on its own.
                    claim_.state.compare_exchange_strong(word, make(claimNumber(word), kAbandoned),
                                                         std::memory_order_acquire, std::memory_order_acquire);
                    return;
                }
                break;
            default: return;  // abandoned
            }
            if (look < kWaitYields)
                yieldThread();
            else
                sleepBriefly();
        }
    }
    // A claim still held is given up: the value failed or is not to be kept.
    ~OnceTurn() {
        if (word_ == 0) return;
        std::uint32_t word = word_;
        word_ = 0;
        if (claim_.state.compare_exchange_strong(word, slot_word::make(slot_word::claimNumber(word), slot_word::kEmpty),
                                                 std::memory_order_release, std::memory_order_relaxed))
            claim_.releases.fetch_add(1, std::memory_order_release);
    }
    OnceTurn(const OnceTurn&) = delete;
    OnceTurn& operator=(const OnceTurn&) = delete;

    Found found() const noexcept { return found_; }
    bool claimed() const noexcept { return word_ != 0; }
    Progress progress() noexcept { return word_ != 0 ? Progress(claim_, word_) : Progress(); }

    // Moves the slot to kCopying for this caller, in copying: from its own
    // claim, or from an empty slot. False when another caller's claim or
    // value, an abandoned copy or the closing is there (found() then says
    // whether a value is published). Never waits.
    [[gnu::noinline]] bool beginCopy(std::uint32_t& copying) noexcept {
        using namespace slot_word;
        if (word_ != 0) {
            std::uint32_t word = word_;
            word_ = 0;
            copying = make(claimNumber(word), kCopying);
            if (claim_.state.compare_exchange_strong(word, copying, std::memory_order_acquire,
                                                     std::memory_order_relaxed))
                return true;
        }
        // No claim of ours (any more): an empty slot is still taken.
        std::uint32_t word = claim_.state.load(std::memory_order_acquire);
        copying = make(claimNumber(word) + 1, kCopying);
        if (status(word) == kEmpty &&
            claim_.state.compare_exchange_strong(word, copying, std::memory_order_acquire, std::memory_order_acquire))
            return true;
        found_ = status(word) == kPublished ? Found::Published : Found::Alone;
        return false;
    }

    // Publishes the copy begun as copying, once it is whole. A waiter that
    // gave up on it meanwhile marked it abandoned; it is published all the
    // same.
    [[gnu::noinline]] void endCopy(std::uint32_t copying) noexcept {
        using namespace slot_word;
        const std::uint32_t published = make(claimNumber(copying), kPublished);
        std::uint32_t word = copying;
        if (!claim_.state.compare_exchange_strong(word, published, std::memory_order_release,
                                                  std::memory_order_relaxed) &&
            word == make(claimNumber(copying), kAbandoned))
            claim_.state.compare_exchange_strong(word, published, std::memory_order_release, std::memory_order_relaxed);
        found_ = Found::Published;
    }

private:
    // Whether a stamp is at least the bound old; a stamp newer than this
    // caller's clock reading (made meanwhile) is not.
    static bool stalled(std::uint32_t stamp) noexcept {
        return static_cast<std::int32_t>(tickCount() - stamp) >= static_cast<std::int32_t>(kStallMilliseconds);
    }

    // Claims an empty slot or takes over a stalled claim, as seen in word.
    // The stamp comes first, so a caller that sees the claim sees it fresh.
    bool take(std::uint32_t word) noexcept {
        using namespace slot_word;
        claim_.lastStep.store(tickCount(), std::memory_order_relaxed);
        const std::uint32_t mine = make(claimNumber(word) + 1, kClaimed);
        if (!claim_.state.compare_exchange_strong(word, mine, std::memory_order_acq_rel, std::memory_order_acquire))
            return false;
        word_ = mine;
        found_ = Found::Claimed;
        return true;
    }

    OnceClaim& claim_;
    std::uint32_t word_ = 0;  // the state word of this caller's claim; 0: none
    Found found_ = Found::Alone;
};

// A call that found no published value. Constructing it decides what the
// caller does: answer a value published meanwhile (published()), answer
// the empty text of a closed slot (closed()), or work the value out itself,
// under a claim that others wait for, or on its own when the slot cannot
// be claimed. A claim still held when it ends (the value failed or is not
// to be kept) is given up, and a waiting caller then works on its own.
template <typename T>
class FirstCall {
public:
    explicit FirstCall(OnceSlot<T>& slot) noexcept : slot_(slot), turn_(slot.claim) {}

    const T* published() const noexcept {
        return turn_.found() == OnceTurn::Found::Published ? &slot_.value : nullptr;
    }
    bool closed() const noexcept { return turn_.found() == OnceTurn::Found::Closed; }
    bool claimed() const noexcept { return turn_.claimed(); }
    // For the work: its steps keep the claim alive.
    Progress progress() noexcept { return turn_.progress(); }

    // Offers local, worked out by this caller, as the slot's value for good
    // and returns the value to answer: local's own (moved into the slot)
    // when this caller publishes it, the value another caller published
    // first, or local itself when the slot is taken by another claimer,
    // abandoned or closed. Never waits.
    const T& keep(T& local) noexcept {
        std::uint32_t copying = 0;
        if (!turn_.beginCopy(copying)) return published() != nullptr ? slot_.value : local;
        slot_.value = std::move(local);
        turn_.endCopy(copying);
        return slot_.value;
    }

private:
    OnceSlot<T>& slot_;
    OnceTurn turn_;
};

// Whether the slot was closed (its value released at unload).
template <typename T>
inline bool slotClosed(const OnceSlot<T>& slot) noexcept {
    return slot_word::status(slot.claim.state.load(std::memory_order_acquire)) == slot_word::kClosed;
}

// For a value released at unload: every later caller sees no published
// value and a closed slot. Takes no lock and waits for nobody: at process
// exit Windows has already ended the other threads. True when a value had
// been published (the caller then releases it).
template <typename T>
inline bool closeSlot(OnceSlot<T>& slot) noexcept {
    slotsClosing.store(true, std::memory_order_relaxed);
    return slot_word::status(slot.claim.state.exchange(slot_word::kClosed, std::memory_order_acq_rel)) ==
           slot_word::kPublished;
}

// Back to "not yet", for a test that needs a fresh process-wide state (the
// library loaded again: no slot closed); no caller may be inside meanwhile.
template <typename T>
inline void resetSlot(OnceSlot<T>& slot) noexcept {
    slotsClosing.store(false, std::memory_order_relaxed);
    slot.claim.lastStep.store(0, std::memory_order_relaxed);
    slot.claim.releases.store(0, std::memory_order_relaxed);
    slot.claim.state.store(slot_word::kEmpty, std::memory_order_release);
}

}  // namespace sysfacts::platform
