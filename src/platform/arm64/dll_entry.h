// The ARM64 image's entry point, in place of the MinGW-w64 runtime's: the
// static constructors at load, what atexit registered at unload.
#pragma once

extern "C" int __stdcall DllMainCRTStartup(void* instance, unsigned long reason, void* reserved);
