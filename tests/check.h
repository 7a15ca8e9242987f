/* The checks of the Windows and ARM64 test programs, in the manner of
 * Wine's include/wine/test.h: ok(), skip(), a stack of contexts and a
 * formatter of its own. C and C++ over kernel32 alone, so that the ARM64
 * programs, which have no C runtime, use it too; a program with the C
 * runtime includes <stdio.h> first, and the harness flushes its stdout
 * before each line of its own, so the two stay in order.
 *
 * The contract of every test program of the suite, these and the Node and
 * .NET ones (which keep it with a few lines of their own):
 *   - A failed check prints one line
 *         FAIL: file.c:42: <context>, <context>: <message>
 *     and ctest fails a test whose output holds "FAIL:", whatever its exit.
 *   - A check this platform cannot make prints
 *         SKIP: file.c:42: <context>: <why>
 *     and counts as skipped, never as passed.
 *   - The last line is "N passed, N failed, N skipped".
 *   - The exit code is 1 when a check failed, 77 when none failed but one
 *     was skipped (ctest's SKIP_RETURN_CODE: the test shows as skipped),
 *     else 0.
 *   - With SYSFACTS_CHECK_SECONDS=N in its environment, a program still
 *     running after N seconds prints
 *         FAIL: program.exe: still running after N s, while <contexts>
 *     and ends with exit code 124, so a hang names what it was doing.
 *
 * The context is a stack: pushContext("export %s", name) ... popContext()
 * around what the program is working on; setContext() replaces it all.
 * Formats are printf's (flags - 0 + space #, width and precision, * too,
 * lengths hh h l ll z j t I64, and d i u x X o c s p f g e %), formatted
 * here: user32's wvsprintfA in the arm64 Wine (an ELF build) reads its
 * va_list in the Linux layout, not Windows'. Checks run on one thread. */
#ifndef SYSFACTS_TESTS_CHECK_H
#define SYSFACTS_TESTS_CHECK_H

#include <windows.h>

#include <stdarg.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__clang__)
#define CHECK_FORMAT(f, a) __attribute__((format(printf, f, a)))
#else
#define CHECK_FORMAT(f, a) __attribute__((format(gnu_printf, f, a)))
#endif

enum { kCheckContexts = 8, kCheckContextBytes = 200, kCheckLineBytes = 1200 };

static int checkPasses, checkFailuresSeen, checkSkips;
static char checkContexts[kCheckContexts][kCheckContextBytes];
static volatile LONG checkDepth;

/* The text of an unsigned number in base (2..16), backwards into digits;
 * its length. */
static inline int checkDigits(unsigned long long value, unsigned base, int upper, char* digits) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    int count = 0;
    do {
        digits[count++] = set[value % base];
        value /= base;
    } while (value != 0);
    return count;
}

/* format with args into out (size bytes, NUL included); its length. */
static inline int formatText(char* out, int size, const char* format, va_list args) {
    int length = 0;
#define CHECK_PUT(c)                                  \
    do {                                              \
        if (length < size - 1) out[length] = (c);     \
        ++length;                                     \
    } while (0)
    for (const char* at = format; *at != '\0'; ++at) {
        if (*at != '%') {
            CHECK_PUT(*at);
            continue;
        }
        int left = 0, zero = 0, plus = 0, space = 0, alternate = 0;
        for (;; ++at) {
            const char flag = at[1];
            if (flag == '-') left = 1;
            else if (flag == '0') zero = 1;
            else if (flag == '+') plus = 1;
            else if (flag == ' ') space = 1;
            else if (flag == '#') alternate = 1;
            else break;
        }
        int width = 0, precision = -1;
        if (at[1] == '*') {
            width = va_arg(args, int);
            if (width < 0) left = 1, width = -width;
            ++at;
        } else {
            while (at[1] >= '0' && at[1] <= '9') width = width * 10 + (*++at - '0');
        }
        if (at[1] == '.') {
            ++at;
            precision = 0;
            if (at[1] == '*') {
                precision = va_arg(args, int);
                ++at;
            } else {
                while (at[1] >= '0' && at[1] <= '9') precision = precision * 10 + (*++at - '0');
            }
        }
        int size64 = 0, sizeShort = 0, sizePointer = 0;
        for (;;) {
            const char l = at[1];
            if (l == 'l') size64 += 1;
            else if (l == 'h') sizeShort += 1;
            else if (l == 'z' || l == 't') sizePointer = 1;
            else if (l == 'j') size64 = 2;
            else if (l == 'I' && at[2] == '6' && at[3] == '4') size64 = 2, at += 2;
            else break;
            ++at;
        }
        const char kind = *++at;
        char body[72];
        int bodyLength = 0;
        const char* text = body;
        char sign = 0;
        const char* prefix = "";
        if (kind == 'd' || kind == 'i' || kind == 'u' || kind == 'x' || kind == 'X' || kind == 'o' ||
            kind == 'p') {
            unsigned long long value;
            if (kind == 'p') {
                value = (unsigned long long)(ULONG_PTR)va_arg(args, void*);
            } else if (kind == 'd' || kind == 'i') {
                long long number;
                if (size64 >= 2) number = va_arg(args, long long);
                else if (sizePointer) number = (long long)va_arg(args, INT_PTR);
                else if (size64 == 1) number = va_arg(args, long);
                else number = va_arg(args, int);
                if (sizeShort == 1) number = (short)number;
                if (sizeShort >= 2) number = (signed char)number;
                if (number < 0) sign = '-', value = 0ull - (unsigned long long)number;
                else value = (unsigned long long)number, sign = plus ? '+' : space ? ' ' : 0;
            } else {
                if (size64 >= 2) value = va_arg(args, unsigned long long);
                else if (sizePointer) value = (unsigned long long)va_arg(args, ULONG_PTR);
                else if (size64 == 1) value = va_arg(args, unsigned long);
                else value = va_arg(args, unsigned int);
                if (sizeShort == 1) value = (unsigned short)value;
                if (sizeShort >= 2) value = (unsigned char)value;
            }
            const unsigned base = kind == 'o' ? 8 : (kind == 'x' || kind == 'X' || kind == 'p') ? 16 : 10;
            char digits[24];
            int count = precision == 0 && value == 0 && kind != 'p' ? 0 : checkDigits(value, base, kind == 'X', digits);
            if (kind == 'p') precision = (int)(2 * sizeof(void*));
            while (count < precision && count < (int)sizeof digits) digits[count++] = '0';
            while (count > 0) body[bodyLength++] = digits[--count];
            if (alternate && value != 0 && (kind == 'x' || kind == 'X')) prefix = kind == 'x' ? "0x" : "0X";
            if (precision >= 0) zero = 0;
        } else if (kind == 'f' || kind == 'F' || kind == 'g' || kind == 'G' || kind == 'e' || kind == 'E') {
            /* Enough for messages: fixed notation, the precision's digits
             * (6 by default), trailing zeros dropped for %g. */
            double value = va_arg(args, double);
            if (value != value) {
                text = "nan";
                bodyLength = 3;
            } else {
                if (value < 0) sign = '-', value = -value;
                else sign = plus ? '+' : space ? ' ' : 0;
                if (value > 1e18) {
                    text = "inf";
                    bodyLength = 3;
                } else {
                    const int places = precision < 0 ? 6 : precision > 17 ? 17 : precision;
                    double scale = 1;
                    for (int i = 0; i < places; ++i) scale *= 10;
                    unsigned long long whole = (unsigned long long)value;
                    unsigned long long fraction = (unsigned long long)((value - (double)whole) * scale + 0.5);
                    if ((double)fraction >= scale) ++whole, fraction = 0;
                    char digits[24];
                    int count = checkDigits(whole, 10, 0, digits);
                    while (count > 0) body[bodyLength++] = digits[--count];
                    if (places > 0) {
                        int fractionLength = checkDigits(fraction, 10, 0, digits);
                        char fractional[24];
                        int n = 0;
                        for (int i = fractionLength; i < places; ++i) fractional[n++] = '0';
                        while (fractionLength > 0) fractional[n++] = digits[--fractionLength];
                        if (kind == 'g' || kind == 'G')
                            while (n > 0 && fractional[n - 1] == '0') --n;
                        if (n > 0) {
                            body[bodyLength++] = '.';
                            for (int i = 0; i < n; ++i) body[bodyLength++] = fractional[i];
                        }
                    }
                }
            }
            zero = zero && text == body;
        } else if (kind == 'c') {
            body[0] = (char)va_arg(args, int);
            bodyLength = 1;
        } else if (kind == 's') {
            text = va_arg(args, const char*);
            if (text == NULL) text = "(null)";
            while (text[bodyLength] != '\0' && (precision < 0 || bodyLength < precision)) ++bodyLength;
            zero = 0;
        } else {
            CHECK_PUT('%');
            if (kind == '\0') break;
            if (kind != '%') CHECK_PUT(kind);
            continue;
        }
        int prefixLength = 0;
        while (prefix[prefixLength] != '\0') ++prefixLength;
        int pad = width - bodyLength - prefixLength - (sign ? 1 : 0);
        if (!left && !zero)
            for (; pad > 0; --pad) CHECK_PUT(' ');
        if (sign) CHECK_PUT(sign);
        for (int i = 0; i < prefixLength; ++i) CHECK_PUT(prefix[i]);
        if (!left && zero)
            for (; pad > 0; --pad) CHECK_PUT('0');
        for (int i = 0; i < bodyLength; ++i) CHECK_PUT(text[i]);
        for (; pad > 0; --pad) CHECK_PUT(' ');
    }
#undef CHECK_PUT
    out[length < size ? length : size - 1] = '\0';
    return length < size ? length : size - 1;
}

static inline void checkWrite(const char* text, int length, int flushRuntime) {
#if defined(EOF) && defined(stdout)
    if (flushRuntime) fflush(stdout);
#else
    (void)flushRuntime;
#endif
    DWORD written = 0;
    if (length > 0) WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, (DWORD)length, &written, NULL);
}

/* Prints a text of the program's own (a trace line, a summary). */
static inline CHECK_FORMAT(1, 2) void say(const char* format, ...) {
    char text[kCheckLineBytes];
    va_list args;
    va_start(args, format);
    const int length = formatText(text, sizeof text, format, args);
    va_end(args);
    checkWrite(text, length, 1);
}

static inline void pushContextV(const char* format, va_list args) {
    const LONG depth = checkDepth;
    if (depth < kCheckContexts) formatText(checkContexts[depth], kCheckContextBytes, format, args);
    checkDepth = depth + 1;
}

static inline CHECK_FORMAT(1, 2) void pushContext(const char* format, ...) {
    va_list args;
    va_start(args, format);
    pushContextV(format, args);
    va_end(args);
}

static inline void popContext(void) {
    if (checkDepth > 0) checkDepth = checkDepth - 1;
}

/* The whole stack becomes this one context ("" for none). */
static inline CHECK_FORMAT(1, 2) void setContext(const char* format, ...) {
    checkDepth = 0;
    va_list args;
    va_start(args, format);
    formatText(checkContexts[0], kCheckContextBytes, format, args);
    va_end(args);
    if (checkContexts[0][0] != '\0') checkDepth = 1;
}

static inline void clearContext(void) { checkDepth = 0; }

/* The contexts joined with ", " into out. */
static inline int joinedContexts(char* out, int size) {
    int length = 0;
    const LONG depth = checkDepth < (LONG)kCheckContexts ? checkDepth : (LONG)kCheckContexts;
    out[0] = '\0';
    for (LONG i = 0; i < depth; ++i) {
        for (const char* at = i == 0 ? "" : ", "; *at != '\0' && length < size - 1; ++at) out[length++] = *at;
        for (const char* at = checkContexts[i]; *at != '\0' && length < size - 1; ++at) out[length++] = *at;
    }
    out[length] = '\0';
    return length;
}

static inline const char* baseName(const char* path) {
    const char* name = path;
    for (const char* at = path; *at != '\0'; ++at)
        if (*at == '/' || *at == '\\') name = at + 1;
    return name;
}

/* "TAG: file.c:42: <contexts>: <message>" */
static inline void checkReport(const char* tag, const char* file, int line, const char* format, va_list args) {
    char where[kCheckContexts * kCheckContextBytes];
    char message[kCheckLineBytes - 100];
    joinedContexts(where, sizeof where);
    formatText(message, sizeof message, format, args);
    say("%s: %s:%d: %s%s%s\n", tag, baseName(file), line, where, where[0] ? ": " : "", message);
}

static inline CHECK_FORMAT(4, 5) int checkAt(const char* file, int line, int condition, const char* format, ...) {
    if (condition) {
        ++checkPasses;
        return 1;
    }
    ++checkFailuresSeen;
    va_list args;
    va_start(args, format);
    checkReport("FAIL", file, line, format, args);
    va_end(args);
    return 0;
}
#define ok(condition, ...) checkAt(__FILE__, __LINE__, (condition) ? 1 : 0, __VA_ARGS__)

static inline CHECK_FORMAT(3, 4) void skipAt(const char* file, int line, const char* format, ...) {
    ++checkSkips;
    va_list args;
    va_start(args, format);
    checkReport("SKIP", file, line, format, args);
    va_end(args);
}
#define skip(...) skipAt(__FILE__, __LINE__, __VA_ARGS__)

static inline int checkFailures(void) { return checkFailuresSeen; }

/* The exit code of a program whose checks ran but some could not be made
 * here: ctest shows the test as skipped. */
enum { kSkippedExitCode = 77, kStoppedExitCode = 124 };

/* Prints the closing line; the program's exit code. */
static inline int finish(void) {
    say("%d passed, %d failed, %d skipped\n", checkPasses, checkFailuresSeen, checkSkips);
    if (checkFailuresSeen != 0) return 1;
    return checkSkips != 0 ? kSkippedExitCode : 0;
}

/* The watchdog of SYSFACTS_CHECK_SECONDS: it says where the program is and
 * ends it. It reads the context stack while the main thread may be
 * changing it, which can at worst show a context half-written. Its line
 * goes straight to the handle: the C runtime's lock may be what hangs. */
static DWORD checkWatchdogSeconds;
static DWORD WINAPI checkWatchdog(void* unused) {
    (void)unused;
    Sleep(checkWatchdogSeconds * 1000);
    static char program[MAX_PATH], where[kCheckContexts * kCheckContextBytes], text[kCheckLineBytes * 2];
    const DWORD length = GetModuleFileNameA(NULL, program, sizeof program);
    program[length < sizeof program ? length : sizeof program - 1] = '\0';
    joinedContexts(where, sizeof where);
    const char* parts[] = {"FAIL: ", baseName(program), ": still running after ", NULL, " s, while ",
                           where[0] ? where : "(no context set)", "\n"};
    char seconds[24];
    int count = checkDigits(checkWatchdogSeconds, 10, 0, seconds), n = 0;
    char secondsText[24];
    while (count > 0) secondsText[n++] = seconds[--count];
    secondsText[n] = '\0';
    parts[3] = secondsText;
    int at = 0;
    for (unsigned i = 0; i < sizeof parts / sizeof parts[0]; ++i)
        for (const char* c = parts[i]; *c != '\0' && at < (int)sizeof text - 1; ++c) text[at++] = *c;
    checkWrite(text, at, 0);
    TerminateProcess(GetCurrentProcess(), kStoppedExitCode);
    return 0;
}

/* Starts the watchdog when SYSFACTS_CHECK_SECONDS asks for one; a program
 * calls it once, first (the ARM64 entry point does). */
static inline void startWatchdog(void) {
    char value[16];
    const DWORD length = GetEnvironmentVariableA("SYSFACTS_CHECK_SECONDS", value, sizeof value);
    if (length == 0 || length >= sizeof value) return;
    DWORD seconds = 0;
    for (DWORD i = 0; i < length; ++i) {
        if (value[i] < '0' || value[i] > '9') return;
        seconds = seconds * 10 + (DWORD)(value[i] - '0');
    }
    if (seconds == 0 || checkWatchdogSeconds != 0) return;
    checkWatchdogSeconds = seconds;
    HANDLE thread = CreateThread(NULL, 0, checkWatchdog, NULL, 0, NULL);
    if (thread != NULL) CloseHandle(thread);
}

#ifdef __cplusplus
}
#endif

#endif
