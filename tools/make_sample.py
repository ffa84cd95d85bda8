#!/usr/bin/env python3
"""Write a small made-up Age of Empires II style game folder for trying out
bracklen and Tarrock.

    python3 tools/make_sample.py <game_folder>

creates, inside <game_folder>:

    data/graphics.drs  gamedata.drs  terrain.drs  interfac.drs  sounds.drs
    modpack/Castle/    a few member files named the way modpacks name them
    modpackx/Castle/   empty

Every byte is generated here from fixed seeds, so two runs give identical
files. Nothing comes from the real game. The archives are written in the dense
layout bracklen itself writes: header, table records, member records, then the
members' bytes in member order. Only the Python standard library is used.
"""

import argparse
import hashlib
import math
import os
import struct
import sys

NOTICE = b"Copyright (c) 1997 Ensemble Studios." + b"\x1a\x00"
VERSION = b"1.00"
SIGNATURE = b"tribe\x00"
HEADER_SIZE = 64
RECORD_SIZE = 12
MAX_TABLES = 8
MAX_MEMBERS = 8192


def table_type(extension):
    """4-byte table type for an extension given without its dot: the dotted
    extension lower-cased and reversed gives bytes 1..3; byte 0 is 'a' for bin
    and a space otherwise (slp -> b' pls', bin -> b'anib', wav -> b' vaw')."""
    dotted = "." + extension.lower()
    reversed_text = dotted[::-1].encode("ascii")
    body = (reversed_text + b"\x00\x00\x00")[:3]
    first = b"a" if dotted == ".bin" else b" "
    return first + body


def drs_bytes(members):
    """members: {extension: {member_id: bytes}} -> the whole archive."""
    tables = sorted((ext, sorted(by_id.items())) for ext, by_id in members.items() if by_id)
    if len(tables) > MAX_TABLES:
        raise ValueError("too many tables")
    total = sum(len(entries) for _, entries in tables)
    if total > MAX_MEMBERS:
        raise ValueError("too many members")

    first_data = HEADER_SIZE + RECORD_SIZE * len(tables) + RECORD_SIZE * total
    header = (NOTICE.ljust(40, b"\x00") + VERSION + SIGNATURE.ljust(12, b"\x00")
              + struct.pack("<ii", len(tables), first_data))
    assert len(header) == HEADER_SIZE

    table_records = []
    member_records = []
    data = []
    entries_offset = HEADER_SIZE + RECORD_SIZE * len(tables)
    data_offset = first_data
    for ext, entries in tables:
        table_records.append(table_type(ext) + struct.pack("<ii", entries_offset, len(entries)))
        entries_offset += RECORD_SIZE * len(entries)
        for member_id, payload in entries:
            member_records.append(struct.pack("<iii", member_id, data_offset, len(payload)))
            data.append(payload)
            data_offset += len(payload)
    return header + b"".join(table_records) + b"".join(member_records) + b"".join(data)


def noise(seed, size):
    """size deterministic pseudo-random bytes derived from the text seed."""
    out = bytearray()
    counter = 0
    while len(out) < size:
        out += hashlib.sha256(f"{seed}/{counter}".encode("ascii")).digest()
        counter += 1
    return bytes(out[:size])


def length_for(seed, low, high):
    return low + int.from_bytes(hashlib.sha256(seed.encode("ascii")).digest()[:4], "little") % (high - low + 1)


def sprite(seed):
    """A made-up sprite block: a short readable tag, then noise."""
    tag = f"sample sprite {seed}\n".encode("ascii")
    return tag + noise(seed, length_for(seed, 160, 420))


def game_data(seed):
    """A made-up data block: a tag, a few little-endian numbers, then noise."""
    tag = f"sample data {seed}\n".encode("ascii")
    numbers = struct.pack("<8i", *(int.from_bytes(noise(seed + "#n", 32)[i:i + 4], "little", signed=True) % 1000
                                   for i in range(0, 32, 4)))
    return tag + numbers + noise(seed, length_for(seed, 120, 300))


def sound(seed, frequency):
    """A short, valid 8 kHz 8-bit mono PCM WAV file with a plain tone."""
    rate = 8000
    count = length_for(seed, 200, 360)
    samples = bytes(128 + int(100 * math.sin(2 * math.pi * frequency * i / rate)) for i in range(count))
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate, 1, 8)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(samples)) + samples
    return b"RIFF" + struct.pack("<I", len(body)) + body


def sample_archives():
    """{archive file name: {extension: {member id: bytes}}}"""
    return {
        "graphics.drs": {
            "slp": {n: sprite(f"graphics/{n}") for n in (1, 2, 3, 50)},
        },
        "gamedata.drs": {
            "bin": {n: game_data(f"gamedata/{n}") for n in (1, 2)},
            "slp": {n: sprite(f"gamedata/{n}") for n in (10,)},
        },
        "terrain.drs": {
            "slp": {n: sprite(f"terrain/{n}") for n in (15000, 15001, 15002)},
        },
        "interfac.drs": {
            "bin": {n: game_data(f"interfac/{n}") for n in (50, 51)},
            "slp": {n: sprite(f"interfac/{n}") for n in (50100, 50101)},
        },
        "sounds.drs": {
            "wav": {n: sound(f"sounds/{n}", f) for n, f in ((5000, 440), (5001, 660), (5002, 880))},
        },
    }


def sample_modpack():
    """The Castle modpack: {file name: bytes}."""
    return {
        "gra00002.slp": sprite("modpack/Castle/gra00002"),  # replaces graphics.drs slp member 2
        "gra00099.slp": sprite("modpack/Castle/gra00099"),  # graphics.drs has no member 99
        "ter15001.slp": sprite("modpack/Castle/ter15001"),  # replaces terrain.drs slp member 15001
    }


def write_file(path, payload):
    with open(path, "wb") as out:
        out.write(payload)


def write_sample(game):
    data = os.path.join(game, "data")
    castle = os.path.join(game, "modpack", "Castle")
    castle_x = os.path.join(game, "modpackx", "Castle")
    for folder in (data, castle, castle_x):
        os.makedirs(folder, exist_ok=True)
    for name, members in sample_archives().items():
        write_file(os.path.join(data, name), drs_bytes(members))
    for name, payload in sample_modpack().items():
        write_file(os.path.join(castle, name), payload)


def main(argv):
    parser = argparse.ArgumentParser(description="Write a made-up sample game folder (DRS archives and a modpack).")
    parser.add_argument("game_folder", help="folder to write data/, modpack/ and modpackx/ into (created if needed)")
    args = parser.parse_args(argv)
    write_sample(args.game_folder)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
