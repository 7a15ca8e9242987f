#!/usr/bin/env python3
"""Makes an assembly written by mcs reproducible: mcs stamps the link time
into the PE header and a random module id (MVID) into the metadata. The time
becomes 0 and the MVID a hash of the rest of the file, so the same sources
give the same bytes and a changed assembly still gets a new MVID.

    finish-assembly.py ASSEMBLY.dll
"""
import hashlib
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from pe_image import CLI_HEADER_DIRECTORY, PeError, PeImage  # noqa: E402


def fail(message):
    sys.exit("finish-assembly: %s: %s" % (sys.argv[1], message))


def main():
    path = sys.argv[1]
    try:
        image = PeImage(path)
        cli_rva, _ = image.directory(CLI_HEADER_DIRECTORY)
        if cli_rva == 0:
            fail("no CLI header: not a .NET assembly")
        data = image.data
        metadata = image.offset(struct.unpack_from("<I", data, image.offset(cli_rva) + 8)[0])
    except PeError as error:
        fail(str(error))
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
    image.set_time_stamp(0)
    data[guid[0]:guid[0] + 16] = bytes(16)
    data[guid[0]:guid[0] + 16] = hashlib.sha256(data).digest()[:16]
    image.save()


if __name__ == "__main__":
    main()
