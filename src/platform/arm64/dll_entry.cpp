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
// An image that has a DllMain of its own (the Node.js addon) gets it called
// as the MinGW-w64 runtime does: after the constructors at load, before the
// destructors at unload. Weak: sysfacts.dll has none.
__attribute__((weak)) int __stdcall DllMain(void* instance, unsigned long reason, void* reserved);
}

extern "C" int __stdcall DllMainCRTStartup(void* instance, unsigned long reason, void* reserved) {
    if (reason == kProcessAttach) {
        int count = 0;
        while (__CTOR_LIST__[count + 1] != nullptr) ++count;
        for (; count > 0; --count) __CTOR_LIST__[count]();
    }
    int result = 1;
    if (DllMain != nullptr) result = DllMain(instance, reason, reserved);
    if (reason == kProcessDetach) {
        sysfactsRunAtExit();
        for (Function* at = __DTOR_LIST__ + 1; *at != nullptr; ++at) (*at)();
    }
    return result;
}
