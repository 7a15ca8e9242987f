/* First calls racing on fresh loads: each round loads the DLL anew and
 * starts THREADS threads that call every export at the same moment; every
 * thread must get the answers of a quiet, single-threaded load.
 *   threads_check ROUNDS THREADS (at most 64 threads) */
#include "harness.h"

/* 64 is also the most handles that one WaitForMultipleObjects call takes. */
enum { kMostThreads = 64, kAnswerUnits = 512 };

static Export calls[kExportCount];
static wchar_t reference[kExportCount][kAnswerUnits];
/* Each thread writes only its own row here and in lengths, so the threads need no lock. */
static wchar_t answers[kMostThreads][kExportCount][kAnswerUnits];
static int lengths[kMostThreads][kExportCount];
static HANDLE start;

static DWORD WINAPI caller(void* slot) {
    const int thread = (int)(INT_PTR)slot;
    WaitForSingleObject(start, INFINITE);
    /* Each thread takes the exports in another order. */
    for (int i = 0; i < kExportCount; ++i) {
        /* Thread 1 begins at export 1 and ends at export 0; thread numbers past the last export
           wrap round. */
        const int e = (i + thread) % kExportCount;
        lengths[thread][e] = calls[e](answers[thread][e], kAnswerUnits);
    }
    return 0;
}

static int number(const wchar_t* text) {
    int value = 0;
    for (; *text >= L'0' && *text <= L'9'; ++text) value = value * 10 + (*text - L'0');
    return value;
}

static int resolveAll(HMODULE dll) {
    int all = 1;
    /* &= does not stop at a miss, so all exports are tried. The pointers are good for this load
       only and must be fetched again after a reload. */
    for (int e = 0; e < kExportCount; ++e) all &= (calls[e] = resolveExport(dll, kExports[e].name)) != NULL;
    return all;
}

int checkMain(int argc, wchar_t** argv) {
    if (argc < 3) {
        say("usage: threads_check ROUNDS THREADS\n");
        return 2;
    }
    const int rounds = number(argv[1]);
    int threads = number(argv[2]);
    if (threads > kMostThreads) threads = kMostThreads;

    HMODULE dll = loadSysfacts();
    if (dll == NULL || !resolveAll(dll)) return finish();
    for (int e = 0; e < kExportCount; ++e) calls[e](reference[e], kAnswerUnits);
    FreeLibrary(dll);

    static char got[1000], wanted[1000];
    for (int round = 0; round < rounds; ++round) {
        setContext("round %d", round);
        dll = loadSysfacts();
        if (dll == NULL || !resolveAll(dll)) break;
        /* Manual reset: one SetEvent releases all the waiting threads, and one that reaches its
           wait later passes straight through. */
        start = CreateEventW(NULL, TRUE, FALSE, NULL);
        HANDLE handles[kMostThreads];
        int started = 0;
        for (int t = 0; t < threads; ++t) {
            handles[t] = CreateThread(NULL, 0, caller, (void*)(INT_PTR)t, 0, NULL);
            /* Stopping at the first failure keeps the handles in use at 0 to started - 1, as the
               wait and the loops below need. */
            if (ok(handles[t] != NULL, "thread %d did not start", t)) ++started;
            else break;
        }
        SetEvent(start);
        /* A wait that succeeds answers below WAIT_OBJECT_0 + started; WAIT_TIMEOUT (258) and
           WAIT_FAILED lie above it. */
        ok(WaitForMultipleObjects((DWORD)started, handles, TRUE, 60000) < WAIT_OBJECT_0 + (DWORD)started,
           "the threads did not end within a minute");
        for (int t = 0; t < started; ++t) CloseHandle(handles[t]);
        CloseHandle(start);
        /* The answers are compared on this thread after the wait, since ok() changes its counters
           without a lock. */
        for (int t = 0; t < started; ++t) {
            for (int e = 0; e < kExportCount; ++e) {
                setContext("round %d, thread %d, export %s", round, t, kExports[e].name);
                ok(textEqual(answers[t][e], reference[e]) && lengths[t][e] == lstrlenW(reference[e]),
                   "got %s (length %d), expected %s", utf8(answers[t][e], got), lengths[t][e],
                   utf8(reference[e], wanted));
            }
        }
        FreeLibrary(dll);
    }
    clearContext();
    return finish();
}
