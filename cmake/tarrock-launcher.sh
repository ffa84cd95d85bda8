#!/bin/sh
# tarrock: runs the Tarrock modpack installer (a Windows program) under Wine.
#
#   cd <the game's folder>    # the folder that holds data/ and modpack/
#   tarrock
#
# Tarrock works on the current folder and starts bracklen.exe from it, so the
# game's folder needs bracklen.exe: when it has none, this script copies the
# packaged one there first and says so.
#
# Environment: WINE, the Wine program (default: /usr/lib/wine/wine64, then
# wine64 and wine from PATH); WINEPREFIX and WINEDEBUG as Wine knows them (WINEDEBUG
# defaults to -all, so Wine's own chatter stays out of the terminal).
# Installed as bin/tarrock; the programs are in ../share/bracklen/windows/
# beside it.

here=$(dirname "$(readlink -f "$0")")
windows="$here/../share/bracklen/windows"

if [ ! -f "$windows/Tarrock.exe" ]; then
    echo "tarrock: $windows/Tarrock.exe is missing; reinstall the bracklen package." >&2
    exit 1
fi

# Tarrock.exe is a 64-bit program: Debian's 64-bit loader comes first
# (/usr/bin/wine may choose the 32-bit one).
wine=${WINE:-}
if [ -z "$wine" ]; then
    for candidate in /usr/lib/wine/wine64 wine64 wine; do
        if command -v "$candidate" >/dev/null 2>&1; then
            wine=$candidate
            break
        fi
    done
fi
if [ -z "$wine" ] || ! command -v "$wine" >/dev/null 2>&1; then
    echo "tarrock: Wine${wine:+ ($wine)} was not found; it is needed to run Tarrock.exe." >&2
    echo "tarrock: Install it with: sudo apt-get install wine wine64" >&2
    exit 1
fi

# Wine finds files without regard to letter case; so do these checks.
has_entry() {
    [ -n "$(find . -maxdepth 1 -mindepth 1 "$@" -print -quit 2>/dev/null)" ]
}

if ! has_entry -type d -iname data; then
    echo "tarrock: note: $(pwd) has no data folder; Tarrock must be started in the" >&2
    echo "tarrock: game's folder (the one that holds data/ and modpack/)." >&2
fi

if ! has_entry -iname bracklen.exe; then
    if cp "$windows/bracklen.exe" bracklen.exe; then
        echo "tarrock: copied bracklen.exe into $(pwd); Tarrock runs it from here." >&2
    else
        echo "tarrock: could not copy bracklen.exe into $(pwd); Tarrock cannot install" >&2
        echo "tarrock: modpacks without it." >&2
        exit 1
    fi
fi

WINEDEBUG=${WINEDEBUG:--all}
export WINEDEBUG
exec "$wine" "$windows/Tarrock.exe" "$@"
