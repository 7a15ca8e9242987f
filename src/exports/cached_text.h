// The two bodies an export can have: a text composed once per process and
// kept, or one composed afresh on every call. Both take the value the same
// way: a function that appends it to a text (a FixedText, or the survey's
// HeapText) and says whether it fitted; the body puts the quotes around it.
// A value that cannot be composed gives the empty quoted text and, for a
// kept text, keeps nothing, so a later call tries again.
#pragma once

#include "exports/result.h"
#include "platform/once.h"

#include <cstddef>
#include <type_traits>

namespace sysfacts {

template <typename Text>
using ValueFunction = bool (*)(Text&);

// An export's process-wide text. Constant-initialised (all zeros), so the
// path after the first call is an acquire load and a copy of known length.
// A fixed text is trivially destructible: it stays valid for a call that
// comes after the library's own detach (from another DLL's detach).
template <typename Text, bool = std::is_trivially_destructible_v<Text>>
struct CachedText {
    platform::OnceFlag once;
    Text text;
};

// A heap text is released when the library is unloaded; its guard is
// closed first, so a call that comes later gets the empty quoted text
// rather than freed memory.
template <typename Text>
struct CachedText<Text, false> {
    platform::OnceFlag once;
    Text text;
    ~CachedText() {
        platform::closeOnce(once);
        text.release();
    }
};

// The first call, or one after a failure: out of line, so that the path
// every later call takes stays a load, a compare and the copy.
template <typename Text>
[[gnu::noinline]] int copyFirstCachedText(CachedText<Text>& cache, ValueFunction<Text> value,
                                          wchar_t* buffer, int capacity) noexcept {
    if (!platform::callOnce(cache.once, [&] { return quoted(cache.text, value); }))
        return copyResult(kEmptyQuoted, buffer, capacity);
    return copyResult(cache.text.view(), buffer, capacity);
}

template <typename Text>
[[gnu::always_inline]] inline int copyCachedText(CachedText<Text>& cache, ValueFunction<Text> value,
                                                 wchar_t* buffer, int capacity) noexcept {
    if (platform::onceDone(cache.once)) return copyResult(cache.text.view(), buffer, capacity);
    return copyFirstCachedText(cache, value, buffer, capacity);
}

template <typename Text>
int copyFreshText(ValueFunction<Text> value, wchar_t* buffer, int capacity) noexcept {
    Text text;
    if (!quoted(text, value)) return copyResult(kEmptyQuoted, buffer, capacity);
    return copyResult(text.view(), buffer, capacity);
}

// Back to "not yet computed", for tests that need a fresh process.
template <typename Text, bool Trivial>
void resetCachedText(CachedText<Text, Trivial>& cache) noexcept {
    platform::resetOnce(cache.once);
    cache.text.release();
}

}  // namespace sysfacts
