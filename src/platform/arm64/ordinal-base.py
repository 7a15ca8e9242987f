#!/usr/bin/env python3
"""Numbers a DLL's export table from its lowest ordinal, in place.

lld 14 always writes ordinal base 0: with the exports at @1..@7 its address
table has an empty slot 0. The loader resolves them all the same, but the
other images, and what Microsoft's linker writes, start the table at the
lowest ordinal; so this drops the empty leading slots and raises the base.
Run again on a fixed image, it changes nothing.

    ordinal-base.py IMAGE.dll
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
from pe_image import EXPORT_DIRECTORY, PeError, PeImage  # noqa: E402


def main(path):
    try:
        image = PeImage(path)
        export_rva, _ = image.directory(EXPORT_DIRECTORY)
        if export_rva == 0:
            sys.exit(f"ordinal-base.py: {path} has no export table")
        data = image.data
        directory = image.offset(export_rva)
        base, functions, names, address_table, _, ordinal_table = struct.unpack_from(
            "<IIIIII", data, directory + 16)
        eat = image.offset(address_table)
        empty = 0
        while empty < functions and struct.unpack_from("<I", data, eat + 4 * empty)[0] == 0:
            empty += 1
        if empty == 0:
            return
        if empty == functions:
            sys.exit(f"ordinal-base.py: every export slot of {path} is empty")
        ordinals = image.offset(ordinal_table)
    except PeError as error:
        sys.exit(f"ordinal-base.py: {path}: {error}")
    for i in range(names):
        index = struct.unpack_from("<H", data, ordinals + 2 * i)[0]
        struct.pack_into("<H", data, ordinals + 2 * i, index - empty)
    struct.pack_into("<III", data, directory + 16, base + empty, functions - empty, names)
    struct.pack_into("<I", data, directory + 28, address_table + 4 * empty)
    image.save()


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
