// A fixed floating-point state for a computation, whatever the caller set:
// double precision on the x87, and round to nearest with every exception
// masked on every processor.
//
// The 32-bit build does its floating-point arithmetic on the x87, which
// rounds to the precision in the caller's control word: Direct3D 9 sets 24
// bits unless told otherwise, and a host may set any with _controlfp. The
// diagonal would then round differently ("29.9" instead of "29.8" for a
// 664 x 366 mm screen). SSE2 arithmetic would not depend on it, but Windows
// Vista and 7 (the image declares 6.0) still run on processors without
// SSE2, where such a DLL would fault; so the control word is set for the
// computation instead: 53-bit precision, round to nearest, every exception
// masked (the Windows default), and the caller's whole x87 environment,
// status flags included, is put back afterwards.
#pragma once

namespace sysfacts::platform {

#if defined(__i386__)

class FloatEnvironmentScope {
public:
    FloatEnvironmentScope() noexcept {
        // fnstenv also masks every exception, so nothing traps in between.
        __asm__ __volatile__("fnstenv %0" : "=m"(environment_) : : "memory");
        const unsigned short control = 0x027F;
        __asm__ __volatile__("fldcw %0" : : "m"(control) : "memory");
    }
    ~FloatEnvironmentScope() { __asm__ __volatile__("fldenv %0" : : "m"(environment_) : "memory"); }
    FloatEnvironmentScope(const FloatEnvironmentScope&) = delete;
    FloatEnvironmentScope& operator=(const FloatEnvironmentScope&) = delete;

private:
    unsigned char environment_[28];
};

// Makes value pass through memory here, so the compiler cannot move the
// arithmetic that makes or uses it outside a FloatEnvironmentScope.
template <typename T>
inline void floatingPointFence(T& value) noexcept {
    __asm__ __volatile__("" : "+m"(value) : : "memory");
}

#elif defined(__x86_64__)

// SSE2 arithmetic (every x86-64 build) always rounds to double, but it
// follows the caller's MXCSR: its rounding mode, flush-to-zero, and its
// exception masks. A host that unmasks the inexact exception (0x0F80)
// would take an unhandled 0xC000008F at the square root. So the scope
// loads 0x1F80 (every exception masked, round to nearest, no flushing to
// zero) and puts the caller's MXCSR back, its status flags included.
class FloatEnvironmentScope {
public:
    FloatEnvironmentScope() noexcept {
        __asm__ __volatile__("stmxcsr %0" : "=m"(caller_) : : "memory");
        const unsigned int fixed = 0x1F80;
        __asm__ __volatile__("ldmxcsr %0" : : "m"(fixed) : "memory");
    }
    ~FloatEnvironmentScope() { __asm__ __volatile__("ldmxcsr %0" : : "m"(caller_) : "memory"); }
    FloatEnvironmentScope(const FloatEnvironmentScope&) = delete;
    FloatEnvironmentScope& operator=(const FloatEnvironmentScope&) = delete;

private:
    unsigned int caller_ = 0;
};

template <typename T>
inline void floatingPointFence(T& value) noexcept {
    __asm__ __volatile__("" : "+m"(value) : : "memory");
}

#elif defined(__aarch64__)

// The same on ARM64: FPCR 0 (round to nearest, no flushing to zero, no
// trapped exceptions) for the computation, then the caller's FPCR and
// FPSR (its cumulative flags) back.
class FloatEnvironmentScope {
public:
    FloatEnvironmentScope() noexcept {
        __asm__ __volatile__("mrs %0, fpcr" : "=r"(control_) : : "memory");
        __asm__ __volatile__("mrs %0, fpsr" : "=r"(status_) : : "memory");
        __asm__ __volatile__("msr fpcr, %0" : : "r"(0ULL) : "memory");
    }
    ~FloatEnvironmentScope() {
        __asm__ __volatile__("msr fpcr, %0" : : "r"(control_) : "memory");
        __asm__ __volatile__("msr fpsr, %0" : : "r"(status_) : "memory");
    }
    FloatEnvironmentScope(const FloatEnvironmentScope&) = delete;
    FloatEnvironmentScope& operator=(const FloatEnvironmentScope&) = delete;

private:
    unsigned long long control_ = 0;
    unsigned long long status_ = 0;
};

template <typename T>
inline void floatingPointFence(T& value) noexcept {
    __asm__ __volatile__("" : "+m"(value) : : "memory");
}

#else

// Another processor: its default floating-point state is assumed.
class FloatEnvironmentScope {
public:
    FloatEnvironmentScope() noexcept {}
};

template <typename T>
inline void floatingPointFence(T&) noexcept {}

#endif

}  // namespace sysfacts::platform
