// dllmain-caller.dll: calls an export of sysfacts.dll from its own DllMain,
// as another DLL of a host may: once armed, the DLL_THREAD_ATTACH of the
// one thread named runs under the loader lock and calls the export there.
#include <windows.h>

namespace {

using Export = int(__cdecl*)(wchar_t*, int);

struct Armed {
    Export call = nullptr;
    DWORD thread = 0;
    HANDLE inDllMain = nullptr;  // set before the call
    wchar_t* text = nullptr;     // the answer, of capacity units
    int capacity = 0;
};

Armed armed;
volatile LONG isArmed = 0;

}  // namespace

// The next DLL_THREAD_ATTACH of thread calls call(text, capacity), after
// setting inDllMain.
extern "C" __declspec(dllexport) void __cdecl armThreadAttachCall(Export call, DWORD thread, HANDLE inDllMain,
                                                                wchar_t* text, int capacity) {
    armed = Armed{call, thread, inDllMain, text, capacity};
    InterlockedExchange(&isArmed, 1);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason != DLL_THREAD_ATTACH || armed.thread != GetCurrentThreadId()) return TRUE;
    if (InterlockedExchange(&isArmed, 0) == 0) return TRUE;
    SetEvent(armed.inDllMain);
    // Time for the other caller to reach its wait for the loader lock.
    Sleep(100);
    armed.call(armed.text, armed.capacity);
    return TRUE;
}
