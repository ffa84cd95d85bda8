#!/bin/bash
# The main job on the sample game folder, with the native build of bracklen:
#   1. install what the build needs (scripts/setup-debian.sh),
#   2. configure and build the `native` preset,
#   3. write a fresh sample game folder to build/demo/game (tools/make_sample.py),
#   4. list its archives:                bracklen /l data\*.drs
#   5. install the Castle graphics the way Tarrock does it:
#                                        bracklen /r data\*.drs modpack\Castle\gra?????.* /s
#   6. list data\graphics.drs again.
# The tool takes \ as a path separator on every system, so the arguments are
# exactly what the installer passes on Windows.
# Exit status: 0 when every step worked, else the first failure's status.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

step() { printf '\n==== %s\n' "$*"; }
fail() { echo "demo: $*" >&2; exit 1; }

step "Installing build dependencies"
bash scripts/setup-debian.sh || fail "setup-debian.sh failed"

step "Configuring and building the native preset"
cmake --preset native || fail "configuring the native preset failed"
if ! cmake --build --preset native; then
    # Someone's half-finished test must not hide the tool itself.
    echo "demo: building everything failed; building only the bracklen target" >&2
    cmake --build --preset native --target bracklen || fail "building bracklen failed"
fi

location_file=build/native/bracklen-location.txt
[ -f "$location_file" ] || fail "$location_file is missing: the build defines no bracklen target"
bracklen=$(head -n 1 "$location_file")
[ -x "$bracklen" ] || fail "bracklen was not built ($bracklen)"
echo "bracklen: $bracklen"

step "Writing a fresh sample game folder to build/demo/game"
game="$root/build/demo/game"
rm -rf "$game"
python3 tools/make_sample.py "$game" || fail "make_sample.py failed"
cd "$game"
ls -l data modpack/Castle

status=0
run() {
    printf '\n$ bracklen'
    printf ' %s' "$@"
    printf '\n'
    "$bracklen" "$@"
    local rc=$?
    echo "[exit status $rc]"
    if [ $rc -ne 0 ] && [ $status -eq 0 ]; then status=$rc; fi
    return 0
}

step "Listing every archive of data\\"
run /l 'data\*.drs'

step "Installing the Castle graphics (as Tarrock does for graphics.drs)"
before=$(cksum data/graphics.drs)
run /r 'data\*.drs' 'modpack\Castle\gra?????.*' /s
after=$(cksum data/graphics.drs)
if [ "$before" = "$after" ]; then
    echo "data/graphics.drs is unchanged"
else
    echo "data/graphics.drs changed: $before -> $after"
fi

step "Listing data\\graphics.drs again"
run /l 'data\graphics.drs'

echo
if [ $status -eq 0 ]; then
    echo "demo: all steps ended with status 0 (sample folder: build/demo/game)"
else
    echo "demo: a bracklen step failed (first failing status $status); see above" >&2
fi
exit $status
