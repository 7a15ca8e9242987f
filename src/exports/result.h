// Composing and copying out the texts that every export returns.
#pragma once

#include <string>
#include <string_view>

namespace sysfacts {

// The value between two U+0022 quote characters.
std::wstring quoted(const std::wstring& value);

// Copies text and its NUL to buffer when capacity has room for both; writes
// a lone NUL when it has not; leaves a null buffer or a capacity below 1
// untouched. Returns the text's length in code units in every case, so a
// result not below the capacity tells the caller the buffer was short.
int copyResult(std::wstring_view text, wchar_t* buffer, int capacity) noexcept;

}  // namespace sysfacts
