#!/usr/bin/env python3
"""Numbers a DLL's export table from its lowest ordinal, in place.

lld 14 always writes ordinal base 0: with the exports at @1..@7 its address
table has an empty slot 0. The loader resolves them all the same, but the
other images, and what Microsoft's linker writes, start the table at the
lowest ordinal; so this drops the empty leading slots and raises the base.
Run again on a fixed image, it changes nothing.

    ordinal-base.py IMAGE.dll
"""
import struct
import sys


def main(path):
    with open(path, "r+b") as image:
        data = bytearray(image.read())
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            sys.exit(f"ordinal-base.py: {path} is not a PE image")
        sections = struct.unpack_from("<H", data, pe + 6)[0]
        optional_size = struct.unpack_from("<H", data, pe + 20)[0]
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        directories = optional + (112 if magic == 0x20B else 96)
        export_rva = struct.unpack_from("<I", data, directories)[0]
        if export_rva == 0:
            sys.exit(f"ordinal-base.py: {path} has no export table")
        table = optional + optional_size

        def offset(rva):
            for i in range(sections):
                at = table + 40 * i
                size, address, raw_size, raw = struct.unpack_from("<IIII", data, at + 8)
                if address <= rva < address + max(size, raw_size):
                    return raw + rva - address
            sys.exit(f"ordinal-base.py: RVA {rva:#x} is in no section of {path}")

        directory = offset(export_rva)
        base, functions, names, address_table, _, ordinal_table = struct.unpack_from(
            "<IIIIII", data, directory + 16)
        eat = offset(address_table)
        empty = 0
        while empty < functions and struct.unpack_from("<I", data, eat + 4 * empty)[0] == 0:
            empty += 1
        if empty == 0:
            return
        if empty == functions:
            sys.exit(f"ordinal-base.py: every export slot of {path} is empty")
        ordinals = offset(ordinal_table)
        for i in range(names):
            index = struct.unpack_from("<H", data, ordinals + 2 * i)[0]
            struct.pack_into("<H", data, ordinals + 2 * i, index - empty)
        struct.pack_into("<III", data, directory + 16, base + empty, functions - empty, names)
        struct.pack_into("<I", data, directory + 28, address_table + 4 * empty)
        image.seek(0)
        image.write(data)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
