#!/bin/sh
# Takes the screenshots of Tarrock shown in the README: runs Tarrock.exe under
# Wine on a private Xvfb display in a copy of the sample game folder and saves
#   docs/main-dialog.png    main dialog, caption button "Install Modpack" hot
#                           with its tooltip
#   docs/about.png          About box
#   docs/instructions.png   Instructions
#   docs/new-folder.png     new-folder dialog
#
#   scripts/screenshots.sh [build-dir]      (default: build/windows)
#
# Needs Xvfb, xdotool, ImageMagick's import and wine64 (scripts/setup-debian.sh).
# Wine draws the caption bars itself only when it may not leave them to a
# window manager: the script sets HKCU\Software\Wine\X11 Driver "Decorated"
# to "N" in its own Wine prefix (build-dir/screenshot-prefix), without which
# the caption buttons would be hidden under a window manager's title bar.
set -eu

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build/windows}
case $build in /*) ;; *) build=$repo/$build ;; esac
exe=$build/modpack_installer/Tarrock.exe
docs=$repo/docs

for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null 2>&1 || { echo "screenshots.sh: $tool is missing (scripts/setup-debian.sh)" >&2; exit 1; }
done
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
[ -f "$exe" ] || { echo "screenshots.sh: $exe not found; build with: cmake --build $build --target Tarrock" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tarrock-shots.XXXXXX")
xvfb_pid=
tarrock_pid=
cleanup() {
    [ -n "$tarrock_pid" ] && kill "$tarrock_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    # Only the Wine server of the script's own prefix.
    if [ -n "${WINEPREFIX:-}" ] && [ -n "${wineserver:-}" ]; then
        WINEPREFIX=$WINEPREFIX "$wineserver" -k 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# The game folder: the sample one, or a tiny stand-in.
game=$work/game
if [ -d "$repo/sample/game" ]; then
    cp -r "$repo/sample/game" "$game"
else
    mkdir -p "$game/data" "$game/modpack/Castle" "$game/modpackx/Castle"
fi

# A display of our own.
display=:$((90 + $$ % 100))
while [ -e "/tmp/.X11-unix/X${display#:}" ] || [ -e "/tmp/.X${display#:}-lock" ]; do
    display=":$(( ${display#:} + 1 ))"
done
Xvfb "$display" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
i=0
until xdotool getdisplaygeometry >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -lt 100 ] || { echo "screenshots.sh: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done

export WINEPREFIX=$build/screenshot-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
if [ ! -e "$WINEPREFIX/.prefix-ready" ]; then
    mkdir -p "$WINEPREFIX"
    "$wine" wineboot --init >/dev/null 2>&1
    : >"$WINEPREFIX/.prefix-ready"
fi
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1

# Waits for a window of that exact title; prints its X window id.
wait_window() {
    n=0
    while :; do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
        [ -n "$id" ] && { echo "$id"; return 0; }
        n=$((n + 1)); [ $n -lt 300 ] || { echo "screenshots.sh: no window \"$1\"" >&2; return 1; }
        sleep 0.1
    done
}

# Saves the screen from the top-left corner ($1, $2) of the main window as $3,
# large enough for the tooltip that hangs below the caption.
shoot_screen() {
    import -window root -crop "330x200+$(($1 - 10))+$(($2 - 10))" +repage "$3"
    echo "wrote $3"
}

# Saves the screen area of window $1 as $2.
shoot() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
    echo "wrote $2"
}

"${MINGW_CC:-x86_64-w64-mingw32-gcc-posix}" -O1 -o "$work/hover_relay.exe" "$repo/scripts/hover_relay.c"

cd "$game"
"$wine" "$exe" >/dev/null 2>&1 &
tarrock_pid=$!
main=$(wait_window "Tarrock Modpacks")
xdotool windowmove --sync "$main" 40 40
sleep 1

mkdir -p "$docs"
eval "$(xdotool getwindowgeometry --shell "$main")"
main_x=$X main_y=$Y main_w=$WIDTH
# Caption button 2 ("Install Modpack") is the second cell from the right of
# the caption. Wine's metrics: sizing frame 4 pixels, caption cells 18 wide
# and high; the centre of cell 2 lies 1.5 cells in from the frame.
bx=$((main_x + main_w - 4 - 18 - 9))
by=$((main_y + 4 + 9))
xdotool mousemove "$((bx - 30))" "$by" sleep 0.3 mousemove "$bx" "$by"
sleep 0.5
"$wine" "$work/hover_relay.exe" "Tarrock Modpacks" >/dev/null 2>&1
sleep 2
shoot_screen "$main_x" "$main_y" "$docs/main-dialog.png"

# About box: caption button 4 ("Help ...").
xdotool mousemove "$((bx - 36))" "$by" click 1
about=$(wait_window "About Tarrock")
# The main dialog's tooltip stays up until its own timeout (5 s by default).
xdotool mousemove "$((bx - 36))" "$((by + 120))"
sleep 6
shoot "$about" "$docs/about.png"
xdotool key --window "$about" Escape
sleep 0.5

# Menus take keys from the keyboard itself (XTEST) once a click on the status
# line has given the main dialog the focus.
focus_main() {
    eval "$(xdotool getwindowgeometry --shell "$main")"
    xdotool mousemove "$((X + WIDTH / 2))" "$((Y + HEIGHT - 15))" click 1
    sleep 0.3
}

# Instructions: menu Help, item Help...
focus_main
xdotool key --delay 400 alt+h h
instructions=$(wait_window "Instructions")
sleep 0.5
shoot "$instructions" "$docs/instructions.png"
xdotool key --window "$instructions" Escape
sleep 0.5

# New-folder dialog: menu File, New, Modpack Folder.
focus_main
xdotool key --delay 400 alt+f n Right Return
folder=$(wait_window "Add new modpack folder")
sleep 0.5
shoot "$folder" "$docs/new-folder.png"
xdotool key --window "$folder" Escape
sleep 0.5
focus_main
xdotool key Escape
wait "$tarrock_pid" 2>/dev/null || true
tarrock_pid=
