/* The C runtime functions the ARM64 image carries itself
 * (src/platform/arm64/runtime.cpp), the same object as in the DLL: copies of
 * every length and alignment around the 8-byte steps, moves that overlap
 * either way, fills, comparisons by unsigned byte, lengths, sqrt and atexit.
 *   runtime_check */
#include "harness.h"

#include "platform/arm64/runtime.h"

enum { kBytes = 64 };

static unsigned char source[kBytes + 16], target[kBytes + 16], model[kBytes + 16];

static void pattern(unsigned char* bytes, int count, int seed) {
    for (int i = 0; i < count; ++i) bytes[i] = (unsigned char)(seed + 37 * i);
}

static int sameBytes(const unsigned char* a, const unsigned char* b, int count) {
    for (int i = 0; i < count; ++i)
        if (a[i] != b[i]) return 0;
    return 1;
}

/* What memmove must leave: built byte by byte through a copy. */
static void modelMove(unsigned char* bytes, int to, int from, int count) {
    static unsigned char temporary[kBytes + 16];
    for (int i = 0; i < count; ++i) temporary[i] = bytes[from + i];
    for (int i = 0; i < count; ++i) bytes[to + i] = temporary[i];
}

/* Called through pointers: a direct call with a known length would be
 * compiled inline, and the functions under test never run. */
static void* (*volatile copyBytes)(void*, const void*, size_t) = memcpy;
static void* (*volatile moveBytes)(void*, const void*, size_t) = memmove;
static void* (*volatile fillBytes)(void*, int, size_t) = memset;
static int (*volatile compareBytes)(const void*, const void*, size_t) = memcmp;
static size_t (*volatile textLength)(const wchar_t*) = wcslen;

static int atExitOrder[4], atExitRuns;
static void first(void) { atExitOrder[atExitRuns++] = 1; }
static void second(void) { atExitOrder[atExitRuns++] = 2; }

int checkMain(int argc, wchar_t** argv) {
    (void)argc, (void)argv;
    for (int offset = 0; offset < 8; ++offset) {
        for (int count = 0; count <= 40; ++count) {
            setContext("memcpy of %d bytes at offset %d", count, offset);
            pattern(source, kBytes, offset + count);
            pattern(target, kBytes + 16, 200);
            pattern(model, kBytes + 16, 200);
            for (int i = 0; i < count; ++i) model[offset + i] = source[i];
            ok(copyBytes(target + offset, source, (size_t)count) == target + offset, "did not return its target");
            ok(sameBytes(target, model, kBytes + 16), "copied wrongly or outside its bytes");

            setContext("memset of %d bytes at offset %d", count, offset);
            pattern(target, kBytes + 16, 9);
            pattern(model, kBytes + 16, 9);
            for (int i = 0; i < count; ++i) model[offset + i] = 0xA5;
            ok(fillBytes(target + offset, 0x1A5, (size_t)count) == target + offset, "did not return its target");
            ok(sameBytes(target, model, kBytes + 16), "filled wrongly or outside its bytes");
        }
    }
    /* Overlapping moves: the target before the source, after it, the same. */
    const int moves[][3] = {{0, 1, 30}, {1, 0, 30}, {0, 9, 40}, {9, 0, 40}, {3, 3, 20}, {0, 8, 8}, {8, 0, 8},
                            {5, 2, 17}, {2, 5, 17}, {0, 0, 0}};
    for (int m = 0; m < (int)(sizeof moves / sizeof moves[0]); ++m) {
        const int to = moves[m][0], from = moves[m][1], count = moves[m][2];
        setContext("memmove of %d bytes from %d to %d", count, from, to);
        pattern(target, kBytes, 77);
        pattern(model, kBytes, 77);
        modelMove(model, to, from, count);
        ok(moveBytes(target + to, target + from, (size_t)count) == target + to, "did not return its target");
        ok(sameBytes(target, model, kBytes), "moved wrongly");
    }
    /* Comparisons: by unsigned byte, the first difference decides. */
    const struct {
        const char* a;
        const char* b;
        int count, sign;
    } compares[] = {{"abc", "abd", 3, -1}, {"abd", "abc", 3, 1}, {"abc", "abd", 2, 0}, {"\x80", "\x7f", 1, 1},
                    {"\x01\xff", "\x02\x00", 2, -1}, {"", "", 0, 0}, {"same bytes", "same bytes", 10, 0}};
    for (int c = 0; c < (int)(sizeof compares / sizeof compares[0]); ++c) {
        setContext("memcmp row %d (%d bytes)", c, compares[c].count);
        const int result = compareBytes(compares[c].a, compares[c].b, (size_t)compares[c].count);
        const int sign = result < 0 ? -1 : result > 0 ? 1 : 0;
        ok(sign == compares[c].sign, "sign %d, expected %d", sign, compares[c].sign);
    }
    setContext("wcslen");
    ok(textLength(L"") == 0 && textLength(L"a") == 1 && textLength(L"\"GMT+05:30(India Standard Time)\"") == 32,
       "wrong lengths");
    setContext("sqrt");
    double (*volatile root)(double) = sqrt;
    const double two = root(2.0), nan = root(-1.0);
    /* The correctly rounded root of 2, whose square is 2 plus one unit. */
    ok(two == 0x1.6a09e667f3bcdp+0 && root(0.0) == 0.0 &&
           root(4.0) == 2.0 && root(0.25) == 0.5,
       "wrong roots");
    ok(nan != nan, "sqrt(-1) is not NaN");
    /* atexit's table, run at unload: the latest first, then closed. The
     * program's own table is the one the DLL's copy of this object has. */
    setContext("atexit");
    ok(atexit(first) == 0 && atexit(second) == 0, "refused a registration");
    sysfactsRunAtExit();
    ok(atExitRuns == 2 && atExitOrder[0] == 2 && atExitOrder[1] == 1, "ran %d functions, not the latest first",
       atExitRuns);
    ok(atexit(first) != 0, "accepted a registration after the table ran");
    clearContext();
    return finish();
}
