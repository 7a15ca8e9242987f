#!/usr/bin/env python3
"""Makes an assembly written by mcs reproducible: mcs stamps the link time
into the PE header and a random module id (MVID) into the metadata. The time
becomes 0 and the MVID a hash of the rest of the file, so the same sources
give the same bytes and a changed assembly still gets a new MVID.

    finish-assembly.py ASSEMBLY.dll
"""
import hashlib
import struct
import sys


def fail(message):
    sys.exit("finish-assembly: %s: %s" % (sys.argv[1], message))


def main():
    path = sys.argv[1]
    data = bytearray(open(path, "rb").read())
    if data[:2] != b"MZ":
        fail("not a PE image")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        fail("no PE signature")
    coff = pe + 4
    sections, optional_size = struct.unpack_from("<H12xH", data, coff + 2)
    optional = coff + 20
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    cli_rva = struct.unpack_from("<I", data, directories + 14 * 8)[0]
    table = optional + optional_size

    def offset(rva):
        for i in range(sections):
            size, address, _, raw = struct.unpack_from("<IIII", data, table + i * 40 + 8)
            if address <= rva < address + size:
                return rva - address + raw
        fail("RVA 0x%x is in no section" % rva)

    if cli_rva == 0:
        fail("no CLI header: not a .NET assembly")
    metadata = offset(struct.unpack_from("<I", data, offset(cli_rva) + 8)[0])
    if struct.unpack_from("<I", data, metadata)[0] != 0x424A5342:
        fail("no metadata signature")
    version_length = struct.unpack_from("<I", data, metadata + 12)[0]
    at = metadata + 16 + version_length
    streams = struct.unpack_from("<H", data, at + 2)[0]
    at += 4
    guid = None
    for _ in range(streams):
        stream_offset, size = struct.unpack_from("<II", data, at)
        end = data.index(b"\0", at + 8)
        name = data[at + 8:end].decode("ascii")
        at = (end + 4) & ~3
        if name == "#GUID":
            guid = (metadata + stream_offset, size)
    if guid is None or guid[1] < 16:
        fail("no #GUID stream")

    # The module's MVID is the first GUID mcs writes (the only one, with no
    # other modules or GUID attributes).
    struct.pack_into("<I", data, coff + 4, 0)
    data[guid[0]:guid[0] + 16] = bytes(16)
    data[guid[0]:guid[0] + 16] = hashlib.sha256(data).digest()[:16]
    open(path, "wb").write(data)


if __name__ == "__main__":
    main()
