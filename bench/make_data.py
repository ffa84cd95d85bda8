#!/usr/bin/env python3
"""Write the synthetic data of the benchmarks: 8192 member files of mixed sizes
(a few bytes to a few MB, about 100 MB in all), always the same bytes.

    python3 bench/make_data.py <folder>

creates, inside <folder>:

    files/     the 8192 member files: gra00001.slp ... (6000 slp), gra00001.wav ...
               (1500 wav), gra00001.bin ... (692 bin)
    even/      hard links to every other file (the 1st, 3rd, ... in member order)
    odd/       hard links to the others
    one/       gra03000.slp: other bytes for slp member 3000, same size
"""

import math
import os
import random
import sys

TABLES = (("bin", 692), ("slp", 6000), ("wav", 1500))  # ascending by extension
LARGE = 16  # members of 2 to 4 MB
SEED = 8192


def sizes(rng, count):
    """Log-uniform sizes from 4 bytes to 64 KB, and LARGE members of 2-4 MB at
    fixed places."""
    out = [int(math.exp(rng.uniform(math.log(4), math.log(64 * 1024)))) for _ in range(count)]
    for i in range(LARGE):
        out[(i * 7919 + 123) % count] = rng.randint(2 << 20, 4 << 20)
    return out


def main(argv):
    if len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    root = argv[0]
    rng = random.Random(SEED)
    names = [f"gra{i:05d}.{ext}" for ext, count in TABLES for i in range(1, count + 1)]
    assert len(names) == 8192
    all_sizes = sizes(rng, len(names))
    for sub in ("files", "even", "odd", "one"):
        os.makedirs(os.path.join(root, sub), exist_ok=True)
    total = 0
    for index, (name, size) in enumerate(zip(names, all_sizes)):
        path = os.path.join(root, "files", name)
        with open(path, "wb") as out:
            out.write(rng.randbytes(size))
        total += size
        half = os.path.join(root, "even" if index % 2 == 0 else "odd", name)
        if os.path.exists(half):
            os.remove(half)
        os.link(path, half)
    one_size = os.path.getsize(os.path.join(root, "files", "gra03000.slp"))
    with open(os.path.join(root, "one", "gra03000.slp"), "wb") as out:
        out.write(random.Random(SEED + 1).randbytes(one_size))
    print(f"{len(names)} files, {total} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
