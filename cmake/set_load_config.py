#!/usr/bin/env python3
"""Points a linked PE32+ executable's load-configuration directory entry at
its `_load_config_used` structure.

GNU ld leaves data directory entry 10 (the load configuration) empty even when
the program defines the structure, and Windows finds the structure only
through that entry. This step reads the symbol's address from the
executable's own COFF symbol table, writes the address and the structure's
Size field into the entry, recomputes the PE checksum when the linker set
one, replaces the file, and reads the entry back from the replaced file.

Usage: set_load_config.py EXE
Exit status 0 when the entry is set (or already was), 1 with a message
otherwise. Standard library only, so that a plain python3 can build.
"""
import os
import struct
import sys

SYMBOL = b"_load_config_used"
LOAD_CONFIG_ENTRY = 10
PE32_PLUS = 0x20B


class PeError(Exception):
    pass


class Layout:
    """Where the fields this step reads and writes lie in the file."""

    def __init__(self, data):
        if data[:2] != b"MZ":
            raise PeError("not an MZ executable")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise PeError("no PE signature")
        coff = pe + 4
        (_, sections, _, self.symbols_at, self.symbol_count,
         optional_size, _) = struct.unpack_from("<HHIIIHH", data, coff)
        optional = coff + 20
        if struct.unpack_from("<H", data, optional)[0] != PE32_PLUS:
            raise PeError("not a PE32+ (64-bit) executable")
        self.checksum_at = optional + 64
        directory_count = struct.unpack_from("<I", data, optional + 108)[0]
        if directory_count <= LOAD_CONFIG_ENTRY:
            raise PeError("the data directory has no load-configuration entry")
        self.entry_at = optional + 112 + 8 * LOAD_CONFIG_ENTRY
        table = optional + optional_size
        # (virtual size, virtual address, raw size, raw offset) per section
        self.sections = [struct.unpack_from("<IIII", data, table + 40 * i + 8) for i in range(sections)]

    def file_offset(self, rva, length):
        for virtual_size, address, raw_size, raw_at in self.sections:
            if address <= rva and rva + length <= address + min(virtual_size, raw_size):
                return raw_at + rva - address
        raise PeError(f"RVA {rva:#x} (+{length}) lies in no section's file data")


def symbol_rva(data, layout):
    """The RVA of SYMBOL, from the COFF symbol table the linker kept."""
    if layout.symbols_at == 0 or layout.symbol_count == 0:
        raise PeError("no COFF symbol table (stripped?): link without -s, strip after this step")
    strings_at = layout.symbols_at + 18 * layout.symbol_count
    index = 0
    while index < layout.symbol_count:
        record = layout.symbols_at + 18 * index
        raw_name, value, section, _, _, aux_count = struct.unpack_from("<8sIhHBB", data, record)
        if raw_name[:4] == b"\0\0\0\0":
            start = strings_at + struct.unpack_from("<I", raw_name, 4)[0]
            name = data[start:data.index(b"\0", start)]
        else:
            name = raw_name.rstrip(b"\0")
        if name == SYMBOL and section > 0:
            return layout.sections[section - 1][1] + value
        index += 1 + aux_count
    raise PeError(f"no symbol {SYMBOL.decode()}: is the load configuration linked in?")


def pe_checksum(data, checksum_at):
    """The PE image checksum: 16-bit one's-complement-style sum of the file
    with the checksum field taken as zero, plus the file's length."""
    padded = bytes(data[:checksum_at]) + b"\0\0\0\0" + bytes(data[checksum_at + 4:])
    if len(padded) % 2:
        padded += b"\0"
    total = 0
    for (word,) in struct.iter_unpack("<H", padded):
        total += word
        total = (total & 0xFFFF) + (total >> 16)
    return (total + len(data)) & 0xFFFFFFFF


def read_entry(data, layout):
    return struct.unpack_from("<II", data, layout.entry_at)


def set_load_config(path):
    with open(path, "rb") as f:
        data = bytearray(f.read())
    layout = Layout(data)
    rva = symbol_rva(data, layout)
    size = struct.unpack_from("<I", data, layout.file_offset(rva, 4))[0]
    layout.file_offset(rva, size)  # the whole structure must lie in the file's data
    current = read_entry(data, layout)
    if current == (rva, size):
        return rva, size
    if current != (0, 0):
        raise PeError(f"the entry already names {current[0]:#x}+{current[1]:#x}, not {SYMBOL.decode()}")
    struct.pack_into("<II", data, layout.entry_at, rva, size)
    if struct.unpack_from("<I", data, layout.checksum_at)[0] != 0:
        struct.pack_into("<I", data, layout.checksum_at, pe_checksum(data, layout.checksum_at))

    temporary = path + ".~lcfg"
    with open(temporary, "wb") as f:
        f.write(data)
        f.flush()
        os.fsync(f.fileno())
    os.chmod(temporary, os.stat(path).st_mode)
    os.replace(temporary, path)

    with open(path, "rb") as f:
        written = f.read()
    if read_entry(written, Layout(written)) != (rva, size):
        raise PeError("the entry read back differs from what was written")
    return rva, size


def main(argv):
    if len(argv) != 2:
        print(f"usage: {argv[0]} EXE", file=sys.stderr)
        return 2
    try:
        rva, size = set_load_config(argv[1])
    except (OSError, PeError, struct.error, ValueError) as error:
        print(f"set_load_config: {argv[1]}: {error}", file=sys.stderr)
        return 1
    print(f"set_load_config: {os.path.basename(argv[1])}: load configuration at RVA {rva:#x}, {size} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
