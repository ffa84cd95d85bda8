#!/bin/bash
# Opens Tarrock, the modpack installer, on your display under Wine in a fresh
# copy of the sample game folder, with bracklen.exe placed in it, so that you
# can install and uninstall the sample modpack "Castle" by hand:
#
#   scripts/try-installer.sh               # on $DISPLAY
#   scripts/try-installer.sh --screenshot  # no display needed: installs Castle
#                                          # on a private Xvfb display and saves
#                                          # docs/installed.png (status "Done")
#
# In the installer: double-click [Castle] in the list, then Run > Install (or
# the second caption button); Run > Uninstall puts the archives back. The game
# folder is build/try-installer/game: compare its data/ with data/backup/, or
# list an archive with   bracklen /l 'data\graphics.drs'   from inside it.
#
# Builds the windows preset's Tarrock and bracklen first when needed. Wine runs
# in a prefix of its own inside build/windows; nothing outside build/ and docs/
# is written.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
mode=open
case "${1:-}" in
    "") ;;
    --screenshot) mode=screenshot ;;
    -h|--help) sed -n '2,18p' "$0"; exit 0 ;;
    *) echo "try-installer.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
esac

build="$root/build/windows"
game="$root/build/try-installer/game"
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine || true)
[ -n "$wine" ] || { echo "try-installer.sh: Wine is missing (scripts/setup-debian.sh)" >&2; exit 1; }
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver || true)

cd "$root"
if [ ! -f "$build/build.ninja" ]; then
    cmake --preset windows >/dev/null
fi
cmake --build "$build" --target Tarrock bracklen -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
tarrock="$build/modpack_installer/Tarrock.exe"
bracklen=$(head -n 1 "$build/bracklen-location.txt")

rm -rf "$game"
mkdir -p "$game"
python3 tools/make_sample.py "$game"
cp "$bracklen" "$game/bracklen.exe"
echo "game folder: $game"

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
prepare_prefix() {
    export WINEPREFIX=$1
    if [ ! -e "$WINEPREFIX/.prefix-ready" ]; then
        mkdir -p "$WINEPREFIX"
        "$wine" wineboot --init >/dev/null 2>&1
        : >"$WINEPREFIX/.prefix-ready"
    fi
}

if [ "$mode" = open ]; then
    [ -n "${DISPLAY:-}" ] || { echo "try-installer.sh: no DISPLAY; use --screenshot without one" >&2; exit 1; }
    prepare_prefix "$build/try-prefix"
    cd "$game"
    echo "Double-click [Castle], then Run > Install; Run > Uninstall restores the archives."
    exec "$wine" "$tarrock"
fi

# --screenshot: a private display, Wine drawing the caption bars itself (no
# window manager), the install driven from a small Windows helper that does
# what the player does: choose [Castle] by double-click, then Run > Install.
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null 2>&1 || { echo "try-installer.sh: $tool is missing (scripts/setup-debian.sh)" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/try-installer.XXXXXX")
xvfb_pid=
tarrock_pid=
cleanup() {
    if [ -n "$tarrock_pid" ]; then kill "$tarrock_pid" 2>/dev/null || true; fi
    # Only the Wine server of this script's own prefix.
    if [ -n "${WINEPREFIX:-}" ] && [ -n "$wineserver" ]; then "$wineserver" -k 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

ready="$work/display"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$ready" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$ready" ] && break; sleep 0.1; done
[ -s "$ready" ] || { echo "try-installer.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$ready" | tr -d '[:space:]')"

prepare_prefix "$build/try-screenshot-prefix"
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1

cat >"$work/choose_and_install.c" <<'C'
/* Chooses a modpack in Tarrock's list by double-click and starts Install, as
   the player does; waits for the status line to leave the install's steps
   and prints it. Exit status 0 when it reads "Done". */
#include <windows.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char **argv) {
    const char *entry = argc > 1 ? argv[1] : "[Castle]";
    HWND dialog = NULL;
    for (int i = 0; i < 300 && dialog == NULL; ++i) {
        dialog = FindWindowA(NULL, "Tarrock Modpacks");
        if (dialog == NULL) Sleep(100);
    }
    if (dialog == NULL) { fprintf(stderr, "no Tarrock window\n"); return 1; }
    HWND list = GetDlgItem(dialog, 1006);
    LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)entry);
    if (at == LB_ERR) { fprintf(stderr, "%s is not listed\n", entry); return 1; }
    SendMessageA(list, LB_SETCURSEL, (WPARAM)at, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1006, LBN_DBLCLK), (LPARAM)list);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(1000, 0), 0);
    char status[256] = "";
    for (int i = 0; i < 600; ++i) {
        Sleep(100);
        DWORD_PTR length = 0;
        if (!SendMessageTimeoutA(GetDlgItem(dialog, 1003), WM_GETTEXT, sizeof status, (LPARAM)status,
                                 SMTO_ABORTIFHUNG, 1000, &length)) continue;
        if (strcmp(status, "Done") == 0 || strncmp(status, "Error", 5) == 0 ||
            strncmp(status, "No AOK", 6) == 0) break;
    }
    printf("%s\n", status);
    return strcmp(status, "Done") == 0 ? 0 : 1;
}
C
"${MINGW_CC:-x86_64-w64-mingw32-gcc-posix}" -O1 -o "$work/choose_and_install.exe" "$work/choose_and_install.c"

cd "$game"
"$wine" "$tarrock" >/dev/null 2>&1 &
tarrock_pid=$!
main=
for _ in $(seq 1 300); do
    main=$(xdotool search --onlyvisible --name '^Tarrock Modpacks$' 2>/dev/null | head -n 1) || true
    [ -n "$main" ] && break
    sleep 0.1
done
[ -n "$main" ] || { echo "try-installer.sh: the Tarrock window did not open" >&2; exit 1; }
xdotool windowmove --sync "$main" 40 40
sleep 1

status=$("$wine" "$work/choose_and_install.exe" "[Castle]" 2>&1 | tr -d '\r') || {
    echo "try-installer.sh: the install did not end with Done: $status" >&2; exit 1; }
echo "status line: $status"
sleep 1
mkdir -p "$root/docs"
eval "$(xdotool getwindowgeometry --shell "$main")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$root/docs/installed.png"
echo "wrote docs/installed.png"
cmp -s data/graphics.drs data/backup/graphics.drs && { echo "try-installer.sh: graphics.drs did not change" >&2; exit 1; }
echo "data/graphics.drs differs from data/backup/graphics.drs: the Castle graphics are in"
