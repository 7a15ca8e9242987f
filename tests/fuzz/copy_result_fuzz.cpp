// copyResult with any text and any capacity. Input: a 32-bit capacity
// (little-endian), a byte whose lowest bit asks for a null buffer, then the
// text as UTF-16 code units (two bytes each, little-endian).
//
// The text sits in a heap block of exactly its length, no NUL after it, as
// a kept survey report does when it fills its block, so AddressSanitizer
// stops a copy that reads one unit past it. The buffer holds exactly the
// units a correct copy may touch (and a few more while the capacity
// allows), so AddressSanitizer stops any write past them; the units not to
// be written keep a sentinel.
#include "exports/result.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kSentinel = 0x2A2A;

void require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    std::int32_t capacity = 0;
    std::memcpy(&capacity, data, sizeof capacity);
    const bool nullBuffer = (data[4] & 1) != 0;
    std::wstring text;
    for (std::size_t i = 5; i + 1 < size; i += 2)
        text += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
    const int length = static_cast<int>(text.size());

    const std::size_t units =
        capacity <= 0 ? 1 : std::min<std::size_t>(static_cast<std::size_t>(capacity), text.size() + 8);
    std::vector<wchar_t> buffer(units, kSentinel);
    const std::unique_ptr<wchar_t[]> source(new wchar_t[text.size()]);
    std::copy(text.begin(), text.end(), source.get());
    const std::wstring_view exact(source.get(), text.size());
    require(sysfacts::copyResult(exact, nullBuffer ? nullptr : buffer.data(), capacity) == length);

    std::size_t untouchedFrom = 0;
    if (nullBuffer || capacity <= 0) {
        untouchedFrom = 0;
    } else if (capacity >= length + 1) {
        require(std::wmemcmp(buffer.data(), text.data(), text.size()) == 0);
        require(buffer[text.size()] == L'\0');
        untouchedFrom = text.size() + 1;
    } else {
        require(buffer[0] == L'\0');
        untouchedFrom = 1;
    }
    for (std::size_t i = untouchedFrom; i < buffer.size(); ++i) require(buffer[i] == kSentinel);
    return 0;
}
