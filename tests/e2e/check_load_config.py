#!/usr/bin/env python3
"""The 64-bit program carries a load configuration whose DependentLoadFlags
keep the loader's search for the imported libraries in the system folder,
read with an independent PE reader (pefile); and the post-link step that
sets the directory entry repairs a copy whose entry was emptied, keeps the PE
checksum valid, and refuses what it must not overwrite.

The shipped program is stripped; the step's own cases run on copies of the
linked program as it was before the strip (UNSTRIPPED_EXE), whose symbol
table names the structure.

Usage: check_load_config.py SET_LOAD_CONFIG_PY EXE UNSTRIPPED_EXE
"""
import os
import subprocess
import sys
import tempfile

import pefile

LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x800
LOAD_CONFIG = pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG"]

failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)
        print(f"FAIL: {what}", file=sys.stderr)


def entry(pe):
    directory = pe.OPTIONAL_HEADER.DATA_DIRECTORY[LOAD_CONFIG]
    return directory.VirtualAddress, directory.Size


def check_program(path):
    pe = pefile.PE(path)
    rva, size = entry(pe)
    print(f"{os.path.basename(path)}: load configuration entry RVA {rva:#x}, {size} bytes;"
          f" checksum {pe.OPTIONAL_HEADER.CheckSum:#x}")
    expect(rva != 0 and size != 0, "the load-configuration entry is set")
    config = getattr(pe, "DIRECTORY_ENTRY_LOAD_CONFIG", None)
    expect(config is not None, "pefile finds a load configuration")
    if config is None:
        return entry(pe)
    # The loader takes the structure only when its Size agrees with the entry.
    expect(config.struct.Size == size, f"the structure's Size ({config.struct.Size}) equals the entry's ({size})")
    # DependentLoadFlags sits at 0x4E; pefile calls it Reserved1.
    flags = getattr(config.struct, "DependentLoadFlags", getattr(config.struct, "Reserved1", None))
    print(f"DependentLoadFlags: {flags:#x}" if flags is not None else "DependentLoadFlags: not within the structure")
    expect(flags == LOAD_LIBRARY_SEARCH_SYSTEM32, "DependentLoadFlags is LOAD_LIBRARY_SEARCH_SYSTEM32 (0x800)")
    if pe.OPTIONAL_HEADER.CheckSum != 0:
        expect(pe.verify_checksum(), "the PE checksum is valid")
    return rva, size


def edited_copy(source, folder, name, rva, size, checksum=None, no_symbols=False):
    """A copy of the program with the entry (and optionally the checksum and
    the symbol table's place) overwritten."""
    pe = pefile.PE(source)
    pe.OPTIONAL_HEADER.DATA_DIRECTORY[LOAD_CONFIG].VirtualAddress = rva
    pe.OPTIONAL_HEADER.DATA_DIRECTORY[LOAD_CONFIG].Size = size
    if checksum is not None:
        pe.OPTIONAL_HEADER.CheckSum = checksum
    if no_symbols:
        pe.FILE_HEADER.PointerToSymbolTable = 0
        pe.FILE_HEADER.NumberOfSymbols = 0
    path = os.path.join(folder, name)
    pe.write(path)
    return path


def check_patcher(patcher, program, rva, size):
    with tempfile.TemporaryDirectory() as folder:
        cases = [
            # (what, copy, exit status, entry afterwards: None = file unchanged)
            ("an emptied entry with a stale checksum is set again",
             edited_copy(program, folder, "emptied.exe", 0, 0, checksum=0x12345), 0, (rva, size)),
            ("an entry already set is left as it is",
             edited_copy(program, folder, "set.exe", rva, size), 0, None),
            ("an entry naming another structure is refused",
             edited_copy(program, folder, "other.exe", rva + 0x10, size), 1, None),
            ("a copy without a symbol table is refused",
             edited_copy(program, folder, "stripped.exe", 0, 0, no_symbols=True), 1, None),
        ]
        for what, path, status, after in cases:
            with open(path, "rb") as f:
                before = f.read()
            ran = subprocess.run([sys.executable, patcher, path], capture_output=True, text=True)
            expect(ran.returncode == status, f"{what}: exit status {ran.returncode}, wanted {status}: {ran.stderr.strip()}")
            with open(path, "rb") as f:
                now = f.read()
            if after is None:
                expect(now == before, f"{what}: the file is unchanged")
                continue
            pe = pefile.PE(path)
            expect(entry(pe) == after, f"{what}: entry {entry(pe)}, wanted {after}")
            expect(pe.verify_checksum(), f"{what}: the PE checksum is valid")
            expect(pe.DIRECTORY_ENTRY_LOAD_CONFIG.struct.Reserved1 == LOAD_LIBRARY_SEARCH_SYSTEM32,
                   f"{what}: the flag is read through the entry")
            expect(not os.path.exists(path + ".~lcfg"), f"{what}: no temporary file is left")


def main(argv):
    if len(argv) != 4:
        print(f"usage: {argv[0]} SET_LOAD_CONFIG_PY EXE UNSTRIPPED_EXE", file=sys.stderr)
        return 2
    patcher, program, unstripped = argv[1], argv[2], argv[3]
    for path in (program, unstripped):
        if not os.path.isfile(path):
            print(f"FAIL: {path} is missing: build its preset first", file=sys.stderr)
            return 1
    rva, size = check_program(program)
    expect(pefile.PE(program).FILE_HEADER.NumberOfSymbols == 0, "the shipped program carries no symbol table")
    expect(entry(pefile.PE(unstripped)) == (rva, size), "the unstripped program has the same load configuration")
    if rva and size:
        check_patcher(patcher, unstripped, rva, size)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
