// Growable storage over the process heap, for the one answer whose size the
// library cannot bound (the survey of installed programs).
//
// Every growth is checked and reported by its result: the library is built
// without exceptions, and on the Windows runtime a throw needs per-thread
// storage whose own allocation failure ends the process.
#pragma once

#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace sysfacts::platform {

// A run of trivially copyable items on the process heap; its block is freed
// with it. A failed growth leaves the items as they were.
template <typename T>
class HeapArray {
    static_assert(std::is_trivially_copyable_v<T>, "items are moved by copying their bytes");

public:
    constexpr HeapArray() noexcept = default;
    ~HeapArray() { release(); }
    HeapArray(HeapArray&& other) noexcept
        : items_(other.items_), size_(other.size_), capacity_(other.capacity_) {
        other.items_ = nullptr;
        other.size_ = other.capacity_ = 0;
    }
    HeapArray& operator=(HeapArray&& other) noexcept {
        if (this != &other) {
            release();
            items_ = other.items_;
            size_ = other.size_;
            capacity_ = other.capacity_;
            other.items_ = nullptr;
            other.size_ = other.capacity_ = 0;
        }
        return *this;
    }
    HeapArray(const HeapArray&) = delete;
    HeapArray& operator=(const HeapArray&) = delete;

    T* data() noexcept { return items_; }
    const T* data() const noexcept { return items_; }
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    T& operator[](std::size_t i) noexcept { return items_[i]; }
    const T& operator[](std::size_t i) const noexcept { return items_[i]; }
    T* begin() noexcept { return items_; }
    T* end() noexcept { return items_ + size_; }
    const T* begin() const noexcept { return items_; }
    const T* end() const noexcept { return items_ + size_; }

    // Room for count items in all; false when the heap refuses.
    bool reserve(std::size_t count) noexcept {
        if (count <= capacity_) return true;
        if (count > SIZE_MAX / sizeof(T)) return false;
        void* grown = heapRealloc(items_, count * sizeof(T));
        if (grown == nullptr) return false;
        items_ = static_cast<T*>(grown);
        capacity_ = count;
        return true;
    }

    // All count items or none.
    bool append(const T* items, std::size_t count) noexcept {
        if (count > SIZE_MAX - size_) return false;
        if (!grow(size_ + count)) return false;
        if (count != 0) std::memcpy(items_ + size_, items, count * sizeof(T));
        size_ += count;
        return true;
    }
    bool push(const T& item) noexcept { return append(&item, 1); }

    // Drops the items from count on; keeps the block.
    void truncate(std::size_t count) noexcept {
        if (count < size_) size_ = count;
    }
    void clear() noexcept { size_ = 0; }
    // Gives the block back to the heap.
    void release() noexcept {
        if (items_ != nullptr) heapFree(items_);
        items_ = nullptr;
        size_ = capacity_ = 0;
    }

private:
    // Doubling keeps appending n items at O(n) copies in all.
    bool grow(std::size_t needed) noexcept {
        if (needed <= capacity_) return true;
        std::size_t wanted = capacity_ < 16 ? 16 : capacity_;
        while (wanted < needed) wanted = wanted > SIZE_MAX / 2 ? needed : wanted * 2;
        return reserve(wanted) || reserve(needed);
    }

    T* items_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// A text of code units on the process heap, with the interface of the
// library's fixed texts: every append is all or nothing.
class HeapText {
public:
    constexpr HeapText() noexcept = default;

    std::size_t size() const noexcept { return units_.size(); }
    bool empty() const noexcept { return units_.empty(); }
    const wchar_t* data() const noexcept { return units_.data(); }
    std::wstring_view view() const noexcept { return {units_.data(), units_.size()}; }

    bool append(std::wstring_view text) noexcept { return units_.append(text.data(), text.size()); }
    bool append(wchar_t unit) noexcept { return units_.push(unit); }
    // The units from start on, for rewriting what was just appended.
    wchar_t* unitsFrom(std::size_t start) noexcept { return units_.data() + start; }
    void truncate(std::size_t size) noexcept { units_.truncate(size); }
    void clear() noexcept { units_.clear(); }
    void release() noexcept { units_.release(); }

private:
    HeapArray<wchar_t> units_;
};

}  // namespace sysfacts::platform
