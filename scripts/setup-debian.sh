#!/bin/bash
# Installs everything the native and Windows builds, the tests, the benchmarks
# and the GUI screenshots need on Debian 12. Safe to run again and again: when
# every package is there already it changes nothing and needs no network.
# Runs without a terminal; uses sudo only when not run as root.
set -euo pipefail

packages=(
    # builds
    cmake ninja-build g++ clang git
    # clang's sanitizer and libFuzzer run-times (scripts/fuzz.sh)
    libclang-rt-14-dev
    # tests and benchmarks
    libgtest-dev libgmock-dev googletest libbenchmark-dev hyperfine
    # Windows cross build (the -posix compilers have std::thread/std::mutex)
    g++-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
    # Windows programs and tests under Wine (64-bit loader only)
    wine wine64 fonts-wine
    # a display for the GUI tests, and screenshots of it (scripts/screenshots.sh)
    xvfb xauth x11-utils imagemagick xdotool
    # scripts: sample generator, flock for the Wine wrapper
    python3 util-linux coreutils
    # packages: dpkg-shlibdeps for the Debian package's Depends, groff to
    # check the manual page
    dpkg-dev groff-base
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    if [ "$status" != "installed" ]; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "setup-debian: all ${#packages[@]} packages are installed."
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    # Ask for a password only when someone is there to type it.
    if [ -t 0 ]; then sudo_opts=(); else sudo_opts=(-n); fi
    as_root=(sudo "${sudo_opts[@]}" env DEBIAN_FRONTEND=noninteractive)
else
    echo "setup-debian: not root and no sudo; please install: ${missing[*]}" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt_options=(-y -q --no-install-recommends
             -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold
             -o DPkg::Lock::Timeout=300)

echo "setup-debian: installing ${missing[*]}"
"${as_root[@]}" apt-get update -q </dev/null
"${as_root[@]}" apt-get install "${apt_options[@]}" "${missing[@]}" </dev/null
echo "setup-debian: done."
