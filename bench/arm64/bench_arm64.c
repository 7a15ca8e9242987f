/* The ARM64 image under emulation (arm64 Wine in qemu-aarch64) against an
 * empty ARM64 DLL with the same exports in the same emulator:
 *   cached-osDetail  osDetail after its first call, ns per call, against
 *                    the empty DLL's osDetail copying its constant text;
 *   load-alone       LoadLibraryW and FreeLibrary, against the same cycle
 *                    of the empty DLL;
 *   load-all-seven   the same with every export called once in between
 *                    (the first answers' Windows calls, which the empty DLL
 *                    never makes, included).
 * Rounds of the two alternate, in turn first; the median of the rounds'
 * ratios. C over kernel32 (tests/arm64/harness.h): no C runtime exists for
 * aarch64 Windows here. Emulation multiplies every instruction's cost, so
 * only the ratios mean anything.
 *   bench-arm64
 * Prints per row: "ROW ours NS floor NS ratio R". */
#include "harness.h"

enum { kRounds = 15, kCallsPerRound = 20000, kCyclesPerRound = 4, kWarmUpCycles = 8 };

typedef BOOL(WINAPI* Counter)(LARGE_INTEGER*);
static Counter queryCounter, queryFrequency;
static double nsPerTick;

static long long ticks(void) {
    LARGE_INTEGER now;
    queryCounter(&now);
    return now.QuadPart;
}

static volatile int sink;

static double timeCalls(Export call) {
    Export volatile target = call;
    wchar_t buffer[256];
    int sum = 0;
    const long long start = ticks();
    for (int i = 0; i < kCallsPerRound; ++i) sum += target(buffer, 256);
    sink = sum;
    return (double)(ticks() - start) * nsPerTick / kCallsPerRound;
}

static wchar_t cycleBuffer[4096];

static double timeCycles(const wchar_t* path, int calls) {
    wchar_t* buffer = cycleBuffer;
    int sum = 0;
    const long long start = ticks();
    for (int i = 0; i < kCyclesPerRound; ++i) {
        HMODULE dll = LoadLibraryW(path);
        if (dll == NULL) return -1;
        for (int e = 0; calls && e < kExportCount; ++e) {
            Export call = (Export)(void*)GetProcAddress(dll, kExports[e].name);
            if (call != NULL) sum += call(buffer, 4096);
        }
        FreeLibrary(dll);
    }
    sink = sum;
    return (double)(ticks() - start) * nsPerTick / kCyclesPerRound;
}

static void sortValues(double* values, int n) {
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && values[j] < values[j - 1]; --j) {
            const double t = values[j];
            values[j] = values[j - 1];
            values[j - 1] = t;
        }
}

static double median(double* values, int n) {
    sortValues(values, n);
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/* value with places decimals into out, as the harness prints no floating
 * point. */
static const char* decimal(double value, int places, char* out) {
    unsigned long long scale = 1;
    for (int i = 0; i < places; ++i) scale *= 10;
    const unsigned long long fixed = (unsigned long long)(value * (double)scale + 0.5);
    char digits[32];
    int count = 0;
    for (unsigned long long v = fixed; count <= places || v != 0; v /= 10) digits[count++] = (char)('0' + v % 10);
    int length = 0;
    while (count > 0) {
        if (count == places) out[length++] = '.';
        out[length++] = digits[--count];
    }
    out[length] = '\0';
    return out;
}

static void printRow(const char* row, double ours, double floor, double ratio) {
    char o[40], f[40], r[40];
    say("%s ours %s floor %s ratio %s\n", row, decimal(ours, 3, o), decimal(floor, 3, f), decimal(ratio, 4, r));
}

typedef double (*Timed)(const void* subject);
static double timedCalls(const void* subject) { return timeCalls((Export)subject); }
static double timedLoads(const void* subject) { return timeCycles((const wchar_t*)subject, 0); }
static double timedCycles(const void* subject) { return timeCycles((const wchar_t*)subject, 1); }

static void measure(const char* row, Timed timed, const void* ours, const void* floor) {
    double oursNs[kRounds], floorNs[kRounds], ratios[kRounds];
    for (int r = 0; r < kRounds; ++r) {
        if (r % 2 == 0) {
            oursNs[r] = timed(ours);
            floorNs[r] = timed(floor);
        } else {
            floorNs[r] = timed(floor);
            oursNs[r] = timed(ours);
        }
        ratios[r] = oursNs[r] / floorNs[r];
    }
    printRow(row, median(oursNs, kRounds), median(floorNs, kRounds), median(ratios, kRounds));
}

int checkMain(int argc, wchar_t** argv) {
    (void)argc;
    (void)argv;
    HMODULE kernel32 = GetModuleHandleW(L"kernel32");
    queryCounter = (Counter)(void*)GetProcAddress(kernel32, "QueryPerformanceCounter");
    queryFrequency = (Counter)(void*)GetProcAddress(kernel32, "QueryPerformanceFrequency");
    if (!ok(queryCounter != NULL && queryFrequency != NULL, "no performance counter")) return finish();
    LARGE_INTEGER frequency;
    queryFrequency(&frequency);
    nsPerTick = 1e9 / (double)frequency.QuadPart;

    wchar_t ours[MAX_PATH], empty[MAX_PATH];
    ownDirectory(ours, MAX_PATH);
    lstrcpynW(empty, ours, MAX_PATH);
    lstrcatW(ours, L"sysfacts.dll");
    lstrcatW(empty, L"empty\\sysfacts.dll");

    for (int i = 0; i < kWarmUpCycles; ++i) {
        if (!ok(timeCycles(ours, 1) >= 0 && timeCycles(empty, 1) >= 0, "cannot load the DLLs")) return finish();
    }
    measure("load-alone", timedLoads, ours, empty);
    measure("load-all-seven", timedCycles, ours, empty);

    HMODULE oursDll = LoadLibraryW(ours), emptyDll = LoadLibraryW(empty);
    Export oursCall = resolveExport(oursDll, "osDetail"), emptyCall = resolveExport(emptyDll, "osDetail");
    if (!ok(oursCall != NULL && emptyCall != NULL, "osDetail missing")) return finish();
    wchar_t first[256];
    oursCall(first, 256);  /* the first call, untimed */
    emptyCall(first, 256);
    measure("cached-osDetail", timedCalls, (const void*)oursCall, (const void*)emptyCall);
    FreeLibrary(oursDll);
    FreeLibrary(emptyDll);
    return finish();
}
