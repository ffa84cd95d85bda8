#!/usr/bin/env python3
"""Write a synthetic game folder for the install benchmark.

    python3 bench/install/make_game.py <game_folder> [--megabytes N]

creates data/ with the five archives (about N megabytes together, 200 by
default, split as the real game's are: graphics.drs the largest) and the
modpack modpack/Bench with member files of all five kinds, each naming a
member that the archives hold. The archives use the dense layout of
tools/make_sample.py. Member bytes are random; nothing comes from the game.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from make_sample import drs_bytes  # noqa: E402

MEMBER_SIZE = 48 * 1024
# archive: (share of the total, {extension: first member id}, modpack prefix)
LAYOUT = {
    "graphics.drs": (0.45, {"slp": 1}, "gra"),
    "terrain.drs": (0.15, {"slp": 15000}, "ter"),
    "sounds.drs": (0.20, {"wav": 5000}, "sou"),
    "interfac.drs": (0.12, {"bin": 50000, "slp": 51000}, "int"),
    "gamedata.drs": (0.08, {"bin": 1}, "gam"),
}
FILES_PER_KIND = 25


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("game_folder")
    parser.add_argument("--megabytes", type=int, default=200)
    args = parser.parse_args(argv)

    data = os.path.join(args.game_folder, "data")
    modpack = os.path.join(args.game_folder, "modpack", "Bench")
    os.makedirs(data, exist_ok=True)
    os.makedirs(modpack, exist_ok=True)
    total = args.megabytes * 1024 * 1024
    for name, (share, tables, prefix) in LAYOUT.items():
        count = max(1, int(total * share) // MEMBER_SIZE // len(tables))
        members = {ext: {first + i: os.urandom(MEMBER_SIZE) for i in range(count)}
                   for ext, first in tables.items()}
        with open(os.path.join(data, name), "wb") as out:
            out.write(drs_bytes(members))
        # Modpack files spread over the archive's members, of every table.
        for ext, first in tables.items():
            step = max(1, count // FILES_PER_KIND)
            for i in range(0, count, step)[:FILES_PER_KIND]:
                with open(os.path.join(modpack, f"{prefix}{first + i:05d}.{ext}"), "wb") as out:
                    out.write(os.urandom(MEMBER_SIZE))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
