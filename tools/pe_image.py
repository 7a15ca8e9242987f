"""A PE image read into memory for the build's in-place patchers: its
headers, data directories and sections, and the file offset of an RVA.
Reading an image to check it is llvm-readobj's job; this is for the two
scripts that must change bytes (src/platform/arm64/ordinal-base.py,
bindings/dotnet/finish-assembly.py).
"""
import struct

EXPORT_DIRECTORY = 0
CLI_HEADER_DIRECTORY = 14


class PeError(Exception):
    pass


class PeImage:
    def __init__(self, path):
        self.path = path
        with open(path, "rb") as f:
            self.data = bytearray(f.read())
        data = self.data
        if data[:2] != b"MZ":
            raise PeError("not a PE image (no MZ header)")
        self.pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[self.pe:self.pe + 4] != b"PE\0\0":
            raise PeError("not a PE image (no PE signature)")
        self.coff = self.pe + 4
        self.section_count, optional_size = struct.unpack_from("<H12xH", data, self.coff + 2)
        self.optional = self.coff + 20
        self.magic = struct.unpack_from("<H", data, self.optional)[0]
        self.directories = self.optional + (112 if self.magic == 0x20B else 96)
        self.sections = self.optional + optional_size

    def directory(self, index):
        """(RVA, size) of a data directory; RVA 0 when the image has none."""
        return struct.unpack_from("<II", self.data, self.directories + 8 * index)

    def offset(self, rva):
        """The file offset of an RVA, from the section that holds it."""
        for i in range(self.section_count):
            size, address, raw_size, raw = struct.unpack_from("<IIII", self.data, self.sections + 40 * i + 8)
            if address <= rva < address + max(size, raw_size):
                return raw + rva - address
        raise PeError(f"RVA {rva:#x} is in no section")

    def set_time_stamp(self, value):
        struct.pack_into("<I", self.data, self.coff + 4, value)

    def save(self):
        with open(self.path, "r+b") as f:
            f.write(self.data)
