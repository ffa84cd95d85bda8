#!/bin/bash
# The install benchmark: Tarrock's whole install of a modpack with files of all
# five kinds into a synthetic game folder of about 200 MB of archives, against
# the time of copying each archive it changes once.
#
#   bash bench/install/run.sh [megabytes] [repetitions]
#
# 1. builds bracklen natively (build/native) and Tarrock's benchmark program
#    and bracklen.exe for Windows (build/windows);
# 2. writes the game folder to build/bench-install/game (make_game.py);
# 3. under Wine, in a copy of it with bracklen.exe: install_bench.exe measures
#    the copies, the first install (back-up set and five tool runs), a later
#    install (five runs) and the uninstall, through the real main dialog;
# 4. natively, in another copy: the same copies (cp) and the same five
#    bracklen runs with the installer's arguments, started one after another;
# 5. prints both tables and the ratios install / copies.
# Medians of the repetitions (3 by default). A private Xvfb display serves the
# dialog. Nothing but build/bench-install is written.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
megabytes=${1:-200}
repetitions=${2:-3}
work="$root/build/bench-install"
jobs=$(nproc 2>/dev/null || echo 2)

cd "$root"
echo "== building"
[ -f build/native/build.ninja ] || cmake --preset native >/dev/null
cmake --build build/native --target bracklen -j "$jobs" >/dev/null
[ -f build/windows/build.ninja ] || cmake --preset windows >/dev/null
cmake --build build/windows --target install_bench bracklen -j "$jobs" >/dev/null
native_bracklen=$(head -n 1 build/native/bracklen-location.txt)
windows_bracklen=$(head -n 1 build/windows/bracklen-location.txt)
bench_exe="$root/build/windows/bench/install/install_bench.exe"

echo "== writing a game folder of about $megabytes MB"
rm -rf "$work"
mkdir -p "$work"
python3 bench/install/make_game.py "$work/game" --megabytes "$megabytes"
du -sh "$work/game/data" | sed 's/^/archives: /'
echo "modpack files: $(ls "$work/game/modpack/Bench" | wc -l)"

xvfb_pid=
cleanup() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
ready=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$ready" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$ready" ] && break; sleep 0.1; done
display=$(head -n 1 "$ready" | tr -d '[:space:]')
rm -f "$ready"
[ -n "$display" ] || { echo "run.sh: Xvfb did not start" >&2; exit 1; }

echo "== under Wine (install_bench.exe, $repetitions repetitions)"
cp -r "$work/game" "$work/wine-game"
cp "$windows_bracklen" "$work/wine-game/bracklen.exe"
(cd "$work/wine-game" && DISPLAY=":$display" "$root/build/windows/wine-run.sh" "$bench_exe" "$repetitions") \
    | tee "$work/wine.txt"

echo "== natively (cp and build/native bracklen, $repetitions repetitions)"
cp -r "$work/game" "$work/native-game"
now() { date +%s%N; }
ms() { echo "scale=1; ($2 - $1) / 1000000" | bc; }
declare -a copies flushed runs firsts
for _ in $(seq 1 "$repetitions"); do
    cd "$work/native-game"
    mkdir -p copy
    sync
    t0=$(now)
    for a in graphics gamedata terrain interfac sounds; do cp "data/$a.drs" copy/; done
    t1=$(now)
    rm -rf copy
    copies+=("$(ms "$t0" "$t1")")
    mkdir -p copy
    t0=$(now)
    for a in graphics gamedata terrain interfac sounds; do cp "data/$a.drs" copy/; sync "copy/$a.drs"; done
    t1=$(now)
    rm -rf copy
    flushed+=("$(ms "$t0" "$t1")")

    mkdir -p data/backup
    t0=$(now)
    for a in graphics gamedata terrain interfac sounds; do cp "data/$a.drs" data/backup/; done
    t1=$(now)
    for p in sou gam int ter gra; do
        "$native_bracklen" /r 'data\*.drs' "modpack\\Bench\\$p?????.*" /s || true
    done
    t2=$(now)
    runs+=("$(ms "$t1" "$t2")")
    firsts+=("$(ms "$t0" "$t2")")
    for a in graphics gamedata terrain interfac sounds; do mv "data/backup/$a.drs" data/; done
    rmdir data/backup
done
cd "$root"
med() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
native_copy=$(med "${copies[@]}")
native_flushed=$(med "${flushed[@]}")
native_runs=$(med "${runs[@]}")
native_first=$(med "${firsts[@]}")
printf 'copy %s\ncopy_flushed %s\nfirst_install %s\nlater_install %s\n' "$native_copy" "$native_flushed" "$native_first" "$native_runs" | tee "$work/native.txt"

value() { awk -v k="$2" '$1 == k {print $2}' "$1"; }
ratio() { echo "scale=2; $1 / $2" | bc; }
echo
echo "== results (milliseconds, medians; ratios = install / copying each changed archive once,"
echo "   plain copies and copies flushed to the disk as the tool flushes its archives)"
printf '%-8s %8s %9s %9s %6s %6s %9s %6s %6s\n' where copy flushed first ratio r.fl later ratio r.fl
for where in wine native; do
    f="$work/$where.txt"
    c=$(value "$f" copy); cf=$(value "$f" copy_flushed)
    fi_=$(value "$f" first_install); li=$(value "$f" later_install)
    printf '%-8s %8s %9s %9s %6s %6s %9s %6s %6s\n' "$where" "$c" "$cf" "$fi_" "$(ratio "$fi_" "$c")" \
        "$(ratio "$fi_" "$cf")" "$li" "$(ratio "$li" "$c")" "$(ratio "$li" "$cf")"
done
echo
echo "tool runs of the first install under Wine:"
grep '^run_' "$work/wine.txt" | sed 's/^run_/  /'
echo "uninstall under Wine: $(value "$work/wine.txt" uninstall) ms"
