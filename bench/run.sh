#!/bin/sh
# Benchmarks of the bracklen archive tool. Builds the tool in Release (in
# build/bench) when needed, writes the synthetic data into a temporary folder,
# measures, prints a table and removes the data again.
#
#   bench/run.sh            7 runs per measurement
#   RUNS=15 bench/run.sh    more runs
#   BENCH_DIR=/mnt/disk bench/run.sh   data on another file system (default: $TMPDIR or /tmp)
#   KEEP=1 bench/run.sh     keep the data folder (its path is printed)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build="$root/build/bench"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRACKLEN_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target bracklen >/dev/null
tool="$build/archive_tool/bracklen"

data=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/bracklen-bench.XXXXXX")
if [ "${KEEP:-0}" = 1 ]; then
  echo "data in $data"
else
  trap 'rm -rf "$data"' EXIT INT TERM
fi

python3 "$here/make_data.py" "$data" >/dev/null
python3 "$here/bench.py" "$tool" "$data" "${RUNS:-7}"
