// Memory that ends where a page nobody may touch begins, as Windows' full
// page heap places every block: one byte read or written past the end
// faults at once, in every build, sanitizers or not. The fake platform's
// process heap hands out such blocks, so a text the library keeps on the
// heap ends at a guard page whenever it fills its block; tests put source
// texts there too. A fault in a guard page prints which one and the test it
// happened in before the process ends.
#pragma once

#include <cstddef>
#include <string_view>

namespace sysfacts::fake {

// A block of bytes ending at a guard page; null when the system refuses.
void* guardedAllocate(std::size_t bytes) noexcept;
// A null block is ignored.
void guardedFree(void* block) noexcept;
// The size the block was allocated with.
std::size_t guardedSize(const void* block) noexcept;

// The name a fault report gives the case that was running (test_main sets
// the test's full name), and what the case was doing ("getInstallSoft,
// capacity 17"; cleared with the case).
void setFaultCase(const char* name) noexcept;
void setFaultDetail(const char* detail) noexcept;

// A copy of a text in guarded memory of exactly its length, no NUL after
// it: the source of a copy that must not read past its end.
class GuardedText {
public:
    explicit GuardedText(std::wstring_view text) noexcept;
    ~GuardedText() { guardedFree(units_); }
    GuardedText(const GuardedText&) = delete;
    GuardedText& operator=(const GuardedText&) = delete;
    std::wstring_view view() const noexcept { return {units_, length_}; }

private:
    wchar_t* units_;
    std::size_t length_;
};

// A buffer of exactly units code units ending at a guard page, each unit
// holding fill: the destination of a copy that must stay within its
// capacity.
class GuardedBuffer {
public:
    GuardedBuffer(std::size_t units, wchar_t fill) noexcept;
    ~GuardedBuffer() { guardedFree(units_); }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;
    wchar_t* data() noexcept { return units_; }
    wchar_t operator[](std::size_t i) const noexcept { return units_[i]; }

private:
    wchar_t* units_;
};

}  // namespace sysfacts::fake
