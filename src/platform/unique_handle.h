// One owner for every kind of handle: the handle type and the function that
// gives it back are its parameters, so a registry key, a device context and
// a module each get theirs in one line, released on every path out of a
// scope. Free of <windows.h>: the library's platform layer and the probe,
// which holds raw Win32 handles, use the same template.
#pragma once

namespace sysfacts::platform {

template <typename Handle, auto Release>
class UniqueHandle {
public:
    constexpr UniqueHandle() noexcept = default;
    explicit UniqueHandle(Handle handle) noexcept : handle_(handle) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    Handle get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != Handle{}; }

    // Where a call that opens a handle writes it; what was held before is
    // released first.
    Handle* receive() noexcept {
        reset();
        return &handle_;
    }
    // Releases what is held (a null handle is never passed to Release) and
    // holds handle instead.
    void reset(Handle handle = Handle{}) noexcept {
        if (handle_ != Handle{}) Release(handle_);
        handle_ = handle;
    }

private:
    Handle handle_{};
};

}  // namespace sysfacts::platform
