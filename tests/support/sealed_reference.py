#!/usr/bin/python3
"""An independent reader and writer of the notebook's sealed files, written
from docs/file-format.md alone, with Python's `cryptography` (AES-256-GCM)
and `argon2` (Argon2id). The unit tests use it as OpenSSL is used for DES:
it opens what the program wrote, and the program opens what it wrote.

The machine's part (DPAPI) is the test twin's (tests/support/
fake_machine_binding.h): blob = b"TWIN" + computer name (16 bytes, zero
padded) + entropy (16) + the secret XOR 0x5C.

Usage (byte strings in hex):
  sealed_reference.py open RECORD [FILE] --password HEX [--machine NAME] [--kind 2|3]
      Unlocks the keys from the record file RECORD and opens FILE (of --kind,
      2 by default; RECORD itself when left out). Prints the plain bytes in hex and
      exits 0, or prints the outcome (wrong-password, damaged-header, ...)
      and exits 3.
  sealed_reference.py write FOLDER --record HEX|--record-file PATH --notes HEX
                       [--password HEX] [--bind NAME] [--cost KIB,PASSES,LANES]
      Writes FOLDER/dat.dll (kind 1) and FOLDER/notes.dll (kind 2), sealed
      under one new data key: password encryption with --password, bound to
      the computer NAME with --bind, or both; at the program's write cost
      unless --cost says otherwise. --record-file takes the record's bytes
      from a file (a megabyte does not fit on a command line).
  sealed_reference.py argon2id PASSWORD SALT MEMORY_KIB PASSES LANES
      Prints the 32-byte Argon2id output in hex.
Needs Debian's python3-cryptography and python3-argon2 (/usr/bin/python3).
"""
import argparse
import os
import struct
import sys
import zlib

from argon2.low_level import Type, hash_secret_raw
from cryptography.exceptions import InvalidTag
from cryptography.hazmat.primitives.ciphers.aead import AESGCM

MAGIC = b"\x89CYN\r\n\x1a\n"
RECORD, NOTES, DAMAGED = 1, 2, 3
PASSWORD, MACHINE = 1, 2
WRITE_COST = (65536, 3, 1)


class Refused(Exception):
    """The outcome that stopped a read."""


def argon2id(password, salt, memory, passes, lanes):
    return hash_secret_raw(password, salt, time_cost=passes, memory_cost=memory, parallelism=lanes,
                           hash_len=32, type=Type.ID, version=19)


def twin_protect(name, secret, entropy):
    return b"TWIN" + name.ljust(16, b"\0")[:16] + entropy + bytes(b ^ 0x5C for b in secret)


def twin_unprotect(name, blob, entropy):
    head = b"TWIN" + name.ljust(16, b"\0")[:16] + entropy
    if not blob.startswith(head):
        raise Refused("other-machine")
    return bytes(b ^ 0x5C for b in blob[len(head):])


def parse(data, expected_kind):
    """The header's fields, checked as the page says."""
    if not data:
        raise Refused("damaged-header")
    if not data.startswith(MAGIC):
        raise Refused("not-sealed")
    if len(data) < 9:
        raise Refused("damaged-header")
    if data[8] != 1:
        raise Refused("unknown-version")
    if len(data) < 36:
        raise Refused("damaged-header")
    (length,) = struct.unpack_from("<I", data, 28)
    if length < 36 or length > 65536 or length > len(data):
        raise Refused("damaged-header")
    if zlib.crc32(data[:length - 4]) != struct.unpack_from("<I", data, length - 4)[0]:
        raise Refused("damaged-header")
    kind, flags, reserved = data[9], data[10], data[11]
    if kind not in (1, 2, 3) or flags not in (1, 2, 3) or reserved != 0 or kind != expected_kind:
        raise Refused("damaged-header")
    header = {"kind": kind, "flags": flags, "key_id": data[12:28], "length": length, "slots": []}
    block = data[32:length - 4]
    if kind != RECORD:
        if block:
            raise Refused("damaged-header")
        return header
    if len(block) < 29:
        raise Refused("damaged-header")
    memory, passes, lanes = struct.unpack_from("<III", block, 0)
    salt, count = block[12:28], block[28]
    if flags & PASSWORD:
        if not (1 <= lanes <= 4 and 1 <= passes <= 10 and 8 * lanes <= memory <= 262144):
            raise Refused("damaged-header")
    elif (memory, passes, lanes) != (0, 0, 0) or salt != bytes(16):
        raise Refused("damaged-header")
    if not 1 <= count <= 4:
        raise Refused("damaged-header")
    at = 29
    for _ in range(count):
        if at + 20 > len(block):
            raise Refused("damaged-header")
        key_id = block[at:at + 16]
        (size,) = struct.unpack_from("<I", block, at + 16)
        wrapped = block[at + 20:at + 20 + size]
        if not 1 <= size <= 4096 or len(wrapped) != size or (flags == PASSWORD and size != 60):
            raise Refused("damaged-header")
        if any(key_id == known for known, _ in header["slots"]):
            raise Refused("damaged-header")
        header["slots"].append((key_id, wrapped))
        at += 20 + size
    if at != len(block) or all(key_id != header["key_id"] for key_id, _ in header["slots"]):
        raise Refused("damaged-header")
    header.update(cost=(memory, passes, lanes), salt=salt)
    return header


def unlock(data, password, machine):
    """The data keys of a record file, by key id."""
    header = parse(data, RECORD)
    inner = []
    for key_id, wrapped in header["slots"]:
        if header["flags"] & MACHINE:
            wrapped = twin_unprotect(machine, wrapped, key_id)
        inner.append((key_id, wrapped))
    keys = {}
    if header["flags"] & PASSWORD:
        kek = AESGCM(argon2id(password, header["salt"], *header["cost"]))
        for n, (key_id, wrapped) in enumerate(inner):
            try:
                if len(wrapped) != 60:
                    raise InvalidTag()
                keys[key_id] = kek.decrypt(wrapped[:12], wrapped[12:], key_id)
            except InvalidTag:
                raise Refused("wrong-password" if n == 0 else "damaged-header")
    else:
        for key_id, wrapped in inner:
            if len(wrapped) != 32:
                raise Refused("damaged-header")
            keys[key_id] = wrapped
    return keys


def open_body(data, kind, keys):
    header = parse(data, kind)
    length = header["length"]
    if len(data) - length < 28:
        raise Refused("damaged-body")
    key = keys.get(header["key_id"])
    if key is None:
        raise Refused("unknown-key")
    try:
        return AESGCM(key).decrypt(data[length:length + 12], data[length + 12:], data[:length])
    except InvalidTag:
        raise Refused("damaged-body")


def seal(kind, flags, key_id, key, plain, key_block=b""):
    length = 36 + len(key_block)
    header = MAGIC + bytes([1, kind, flags, 0]) + key_id + struct.pack("<I", length) + key_block
    header += struct.pack("<I", zlib.crc32(header))
    nonce = os.urandom(12)
    return header + nonce + AESGCM(key).encrypt(nonce, plain, header)


def key_block(flags, password, machine, key_id, key, cost):
    salt, cost = (os.urandom(16), cost) if flags & PASSWORD else (bytes(16), (0, 0, 0))
    wrapped = key
    if flags & PASSWORD:
        nonce = os.urandom(12)
        wrapped = nonce + AESGCM(argon2id(password, salt, *cost)).encrypt(nonce, key, key_id)
    if flags & MACHINE:
        wrapped = twin_protect(machine, wrapped, key_id)
    return struct.pack("<III", *cost) + salt + bytes([1]) + key_id + struct.pack("<I", len(wrapped)) + wrapped


def main(argv):
    parser = argparse.ArgumentParser()
    commands = parser.add_subparsers(dest="command", required=True)
    opening = commands.add_parser("open")
    opening.add_argument("record")
    opening.add_argument("file", nargs="?")
    opening.add_argument("--password", default="")
    opening.add_argument("--machine", default="")
    opening.add_argument("--kind", type=int, default=NOTES)
    writing = commands.add_parser("write")
    writing.add_argument("folder")
    record = writing.add_mutually_exclusive_group(required=True)
    record.add_argument("--record")
    record.add_argument("--record-file")
    writing.add_argument("--notes", required=True)
    writing.add_argument("--password")
    writing.add_argument("--bind")
    writing.add_argument("--cost", default=",".join(map(str, WRITE_COST)))
    deriving = commands.add_parser("argon2id")
    for name in ("password", "salt"):
        deriving.add_argument(name)
    for name in ("memory", "passes", "lanes"):
        deriving.add_argument(name, type=int)
    args = parser.parse_args(argv)

    if args.command == "argon2id":
        print(argon2id(bytes.fromhex(args.password), bytes.fromhex(args.salt), args.memory, args.passes,
                       args.lanes).hex())
        return 0
    if args.command == "write":
        flags = (PASSWORD if args.password is not None else 0) | (MACHINE if args.bind is not None else 0)
        password = bytes.fromhex(args.password or "")
        machine = (args.bind or "").encode()
        key_id, key = os.urandom(16), os.urandom(32)
        cost = tuple(int(n) for n in args.cost.split(","))
        block = key_block(flags, password, machine, key_id, key, cost)
        if args.record_file is None:
            plain = bytes.fromhex(args.record)
        else:
            with open(args.record_file, "rb") as f:
                plain = f.read()
        with open(os.path.join(args.folder, "dat.dll"), "wb") as f:
            f.write(seal(RECORD, flags, key_id, key, plain, block))
        with open(os.path.join(args.folder, "notes.dll"), "wb") as f:
            f.write(seal(NOTES, flags, key_id, key, bytes.fromhex(args.notes)))
        return 0
    with open(args.record, "rb") as f:
        record = f.read()
    try:
        keys = unlock(record, bytes.fromhex(args.password), args.machine.encode())
        if args.file is None:
            plain = open_body(record, RECORD, keys)
        else:
            with open(args.file, "rb") as f:
                plain = open_body(f.read(), args.kind, keys)
    except Refused as refused:
        print(refused.args[0])
        return 3
    print(plain.hex())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
