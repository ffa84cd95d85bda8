#!/usr/bin/env bash
# Builds the libFuzzer target with clang and runs it for a while (default 60 s).
#   scripts/fuzz.sh [seconds]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$here/build/fuzz"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DBRACKLEN_FUZZ=ON -DBRACKLEN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target read_fuzz >/dev/null
corpus="$build/corpus"
mkdir -p "$corpus"
python3 "$here/tools/make_sample.py" "$build/seed" >/dev/null 2>&1 && cp "$build"/seed/data/*.drs "$corpus"/ 2>/dev/null || true
cd "$build" && "$build/fuzz/read_fuzz" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 "$corpus" 2>&1 | tail -n 20
