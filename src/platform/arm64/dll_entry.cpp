// The ARM64 image's entry point (see dll_entry.h).
//
// lld brackets the .ctors and .dtors sections with __CTOR_LIST__ and
// __DTOR_LIST__: a -1, the function pointers, then a 0. As the MinGW-w64
// runtime does, the constructors run from the last to the first, and the
// destructors after what atexit registered.
#include "platform/arm64/dll_entry.h"

#include "platform/arm64/runtime.h"

namespace {

using Function = void (*)();

constexpr unsigned long kProcessDetach = 0;
constexpr unsigned long kProcessAttach = 1;

}  // namespace

extern "C" {
extern Function __CTOR_LIST__[];
extern Function __DTOR_LIST__[];
}

extern "C" int __stdcall DllMainCRTStartup(void*, unsigned long reason, void*) {
    if (reason == kProcessAttach) {
        int count = 0;
        while (__CTOR_LIST__[count + 1] != nullptr) ++count;
        for (; count > 0; --count) __CTOR_LIST__[count]();
    } else if (reason == kProcessDetach) {
        sysfactsRunAtExit();
        for (Function* at = __DTOR_LIST__ + 1; *at != nullptr; ++at) (*at)();
    }
    return 1;
}
