// The two bodies an export can have: a text composed once per process and
// kept, or one composed afresh on every call. Both take the value the same
// way: a function that appends it to a text (a FixedText, or the survey's
// HeapText); the body puts the quotes around it. A value that cannot be
// composed gives the empty quoted text and, for a kept text, keeps nothing,
// so a later call tries again.
#pragma once

#include "exports/result.h"
#include "platform/once.h"

#include <cstddef>
#include <type_traits>

namespace sysfacts {

// Appends the value; false when it does not fit or cannot be composed.
template <typename Text>
using ValueFunction = bool (*)(Text&);

// What a kept export's value function reports.
enum class Composed {
    Failed,     // nothing to answer: "" now, and the next call tries again
    Temporary,  // answer it, but keep nothing: the next call composes again
    Lasting,    // answer it and keep it for the life of the process
};
// progress: for work long enough to need it, a step per piece of work
// tells the callers waiting for this one that it goes on.
template <typename Text>
using KeptValueFunction = Composed (*)(Text&, const platform::Progress& progress);

// An export's process-wide text, published once (platform/once.h): racing
// first callers wait for the one that composes it, for as long as that one
// makes progress. Constant-initialised (all zeros),
// so the path after the first call is an acquire load and a copy of known
// length. A fixed text is trivially destructible: it stays valid for a call
// that comes after the library's own detach (from another DLL's detach).
template <typename Text, bool = std::is_trivially_destructible_v<Text>>
struct CachedText {
    platform::OnceSlot<Text> slot;
};

// A heap text is released when the library is unloaded; its slot is closed
// first, so a call that comes later gets the empty quoted text rather than
// freed memory.
template <typename Text>
struct CachedText<Text, false> {
    platform::OnceSlot<Text> slot;
    ~CachedText() {
        platform::closeSlot(slot);
        slot.value.release();
    }
};

// The first call, or one after a failure or a temporary answer: out of
// line, so that the path every later call takes stays a load, a compare and
// the copy. The text is composed on this caller's stack, unless another
// caller's text is published meanwhile, and then offered for publication;
// a text published first by another caller is the answer.
template <typename Text>
[[gnu::noinline]] int copyFirstCachedText(CachedText<Text>& cache, KeptValueFunction<Text> value,
                                          wchar_t* buffer, int capacity) noexcept {
    platform::FirstCall<Text> first(cache.slot);
    if (first.closed()) return copyResult(kEmptyQuoted, buffer, capacity);
    if (const Text* kept = first.published()) return copyResult(kept->view(), buffer, capacity);
    Composed composed = Composed::Failed;
    Text local;
    if (!quoted(local, [&](Text& text) {
            composed = value(text, first.progress());
            return composed != Composed::Failed;
        }))
        return copyResult(kEmptyQuoted, buffer, capacity);
    if (composed == Composed::Temporary) return copyResult(local.view(), buffer, capacity);
    return copyResult(first.keep(local).view(), buffer, capacity);
}

template <typename Text>
[[gnu::always_inline]] inline int copyCachedText(CachedText<Text>& cache, KeptValueFunction<Text> value,
                                                 wchar_t* buffer, int capacity) noexcept {
    if (const Text* kept = platform::publishedValue(cache.slot)) return copyResult(kept->view(), buffer, capacity);
    return copyFirstCachedText(cache, value, buffer, capacity);
}

template <typename Text>
int copyFreshText(ValueFunction<Text> value, wchar_t* buffer, int capacity) noexcept {
    Text text;
    if (!quoted(text, value)) return copyResult(kEmptyQuoted, buffer, capacity);
    return copyResult(text.view(), buffer, capacity);
}

// A kept value that is always kept once it fits.
constexpr Composed lastingIf(bool fits) noexcept { return fits ? Composed::Lasting : Composed::Failed; }

// Back to "not yet computed", for tests that need a fresh process.
template <typename Text, bool Trivial>
void resetCachedText(CachedText<Text, Trivial>& cache) noexcept {
    platform::resetSlot(cache.slot);
    cache.slot.value.release();
}

}  // namespace sysfacts
