#!/bin/bash
# Installs what is needed, builds every configuration and runs every test:
#   native    build/native    host compiler
#   windows   build/windows   mingw-w64 cross build, tests under Wine on a
#                             private Xvfb display (GUI tests need one)
#   sanitize  build/sanitize  host compiler with AddressSanitizer and
#                             UndefinedBehaviorSanitizer
# Windows comes first: the native build's Debian package takes Tarrock.exe and
# bracklen.exe from it. The packages (Debian package, Windows zip) are then
# made into build/packages/.
# A configuration whose build fails is reported and its tests are not run; the
# other configurations still are. Exit status 0 only when everything built and
# every test passed. Logs: build/test-logs/.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

jobs=$(nproc 2>/dev/null || echo 2)
logs="$root/build/test-logs"
presets=(windows native sanitize)
# The finished Windows build that the Debian package takes its programs from.
windows_build=
problems=()
passed_total=0
failed_total=0

step() { printf '\n==== %s\n' "$*"; }

xvfb_pid=
display=
stop_services() {
    # The Wine server of the test prefix lingers a few seconds after the last
    # test; end it (and the Wine processes on our display) before the display.
    if [ -d "$root/build/windows/wine-prefix" ] && [ -x /usr/lib/wine/wineserver64 ]; then
        WINEPREFIX="$root/build/windows/wine-prefix" /usr/lib/wine/wineserver64 -k >/dev/null 2>&1 || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=
    fi
}
trap stop_services EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_xvfb() {
    local ready
    ready=$(mktemp)
    # -displayfd: Xvfb picks a free display number and writes it once it
    # accepts connections.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$ready" >"$logs/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do
        if [ -s "$ready" ]; then break; fi
        if ! kill -0 "$xvfb_pid" 2>/dev/null; then break; fi
        sleep 0.1
    done
    display=$(head -n 1 "$ready" | tr -d '[:space:]')
    rm -f "$ready"
    if [ -z "$display" ]; then
        echo "test-all: Xvfb did not start; see $logs/xvfb.log" >&2
        kill "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=
        return 1
    fi
    echo "Xvfb on display :$display (pid $xvfb_pid)"
}

run_ctest() {
    local preset=$1 log="$logs/ctest-$1.log" rc summary
    shift
    env "$@" ctest --preset "$preset" -j "$jobs" --timeout 300 2>&1 | tee "$log"
    rc=${PIPESTATUS[0]}
    summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
    if [ -n "$summary" ]; then
        local failed total
        failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
        total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$summary")
        passed_total=$((passed_total + total - failed))
        failed_total=$((failed_total + failed))
    fi
    if [ "$rc" -ne 0 ]; then
        problems+=("tests of $preset (ctest status $rc)")
    fi
}

step "Installing build dependencies"
if ! bash scripts/setup-debian.sh; then
    echo "test-all: setup-debian.sh failed" >&2
    exit 1
fi
mkdir -p "$logs"

for preset in "${presets[@]}"; do
    step "Configuring and building $preset"
    configure_options=()
    if [ "$preset" = native ]; then
        configure_options=(-DBRACKLEN_WINDOWS_BUILD_DIR="$windows_build")
    fi
    if ! cmake --preset "$preset" "${configure_options[@]}"; then
        problems+=("configure of $preset")
        continue
    fi
    if ! cmake --build --preset "$preset" -j "$jobs"; then
        problems+=("build of $preset")
        continue
    fi
    if [ "$preset" = windows ]; then windows_build="$root/build/windows"; fi

    step "Testing $preset"
    if [ "$preset" = windows ]; then
        if [ -z "$xvfb_pid" ] && ! start_xvfb; then
            problems+=("Xvfb for the windows tests")
            continue
        fi
        run_ctest "$preset" DISPLAY=":$display"
    elif [ "$preset" = native ]; then
        run_ctest "$preset" BRACKLEN_EXPECT_WINDOWS_PROGRAMS="${windows_build:+1}"
    else
        run_ctest "$preset"
    fi
done

step "Making the packages in build/packages"
for preset in native windows; do
    # A configuration that did not build is already reported above.
    if [ "$preset" = windows ] && [ -z "$windows_build" ]; then continue; fi
    if ! { [ -f "build/$preset/CPackConfig.cmake" ] &&
           cpack --config "build/$preset/CPackConfig.cmake" -B "$root/build/packages" 2>&1 |
               tee "$logs/cpack-$preset.log"; }; then
        problems+=("package of $preset")
    fi
done
ls -l build/packages/*.deb build/packages/*.zip 2>/dev/null

stop_services

echo
if [ ${#problems[@]} -eq 0 ]; then
    echo "test-all: every configuration built and every test passed."
else
    echo "test-all: FAILED:" >&2
    printf '  - %s\n' "${problems[@]}" >&2
fi
echo "test-all: $passed_total passed, $failed_total failed"
[ ${#problems[@]} -eq 0 ]
