"""Prints the seven answers of sysfacts.dll, one "name text" line each.

    python print_facts.py [PATH-TO-sysfacts.dll]

Without a path it loads the sysfacts.dll beside this script. The Python
interpreter's bitness decides which DLL it can load: a 32-bit Python needs
the win32 archive's, a 64-bit one the win64 archive's.
"""
import ctypes
import os
import sys

EXPORTS = ("osDetail", "osLanguage", "osCountry", "osTimezone",
           "getInstallSoft", "getScreenPixel", "getScreenInch")


def load(path=None):
    # A full path: since Python 3.8 a bare name is not looked up in the
    # current directory or on PATH. CDLL: cdecl (WinDLL would be stdcall).
    if path is None:
        path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sysfacts.dll")
    return ctypes.CDLL(os.path.abspath(path))


def fact_text(sysfacts, name):
    fact = getattr(sysfacts, name)
    fact.argtypes = (ctypes.c_wchar_p, ctypes.c_int)
    fact.restype = ctypes.c_int
    length = fact(None, 0)                      # the length alone
    while True:
        buffer = ctypes.create_unicode_buffer(length + 1)
        got = fact(buffer, len(buffer))
        if got <= length:                       # it fitted
            return buffer.value                 # '"Microsoft Windows 10 (10.0.19045)"'
        length = got                            # a display answer grew in between: again


def main():
    sysfacts = load(sys.argv[1] if len(sys.argv) > 1 else None)
    for name in EXPORTS:
        print(name, fact_text(sysfacts, name))


if __name__ == "__main__":
    main()
