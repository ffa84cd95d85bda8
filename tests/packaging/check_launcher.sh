#!/bin/sh
# The tarrock launcher, run as the package installs it (bin/tarrock with the
# programs in ../share/bracklen/windows/) with a stand-in for Wine that notes
# how it was called. Checks: Tarrock.exe is started in the current folder with
# the arguments given; bracklen.exe is copied into a game folder that lacks
# it, and an existing one is left alone; a missing Wine and a missing
# Tarrock.exe are reported with status 1.
#   sh check_launcher.sh <launcher script> <scratch folder>
set -u
launcher=$1
work=$2
failures=0
fail() { echo "check_launcher: $*" >&2; failures=$((failures + 1)); }

rm -rf "$work"
mkdir -p "$work/root/usr/bin" "$work/root/usr/share/bracklen/windows" "$work/game/data" "$work/bin"
cp "$launcher" "$work/root/usr/bin/tarrock"
chmod +x "$work/root/usr/bin/tarrock"
printf 'MZ tarrock' >"$work/root/usr/share/bracklen/windows/Tarrock.exe"
printf 'MZ bracklen' >"$work/root/usr/share/bracklen/windows/bracklen.exe"

cat >"$work/bin/fake-wine" <<'WINE'
#!/bin/sh
{ echo "cwd=$(pwd)"; echo "debug=$WINEDEBUG"; for a in "$@"; do echo "arg=$a"; done; } >"$FAKE_WINE_LOG"
exit 7
WINE
chmod +x "$work/bin/fake-wine"
log="$work/wine.log"

# 1. A game folder without bracklen.exe: it is copied, Tarrock runs there, the
#    status of Wine is passed on.
cd "$work/game" || exit 1
WINE="$work/bin/fake-wine" FAKE_WINE_LOG="$log" "$work/root/usr/bin/tarrock" --extra 'a b' 2>"$work/stderr"
status=$?
[ "$status" -eq 7 ] || fail "the launcher's status was $status, not Wine's 7"
cmp -s bracklen.exe "$work/root/usr/share/bracklen/windows/bracklen.exe" \
    || fail "bracklen.exe was not copied into the game folder"
grep -q 'copied bracklen.exe' "$work/stderr" || fail "the copy of bracklen.exe was not announced"
[ "$(sed -n 1p "$log")" = "cwd=$work/game" ] || fail "Tarrock did not run in the game folder: $(cat "$log")"
[ "$(sed -n 2p "$log")" = "debug=-all" ] || fail "WINEDEBUG was not -all by default"
[ "$(sed -n 3p "$log")" = "arg=$work/root/usr/bin/../share/bracklen/windows/Tarrock.exe" ] \
    || fail "Wine was not given the packaged Tarrock.exe: $(cat "$log")"
[ "$(sed -n 4p "$log")" = "arg=--extra" ] && [ "$(sed -n 5p "$log")" = "arg=a b" ] \
    || fail "the arguments were not passed on: $(cat "$log")"

# 2. A game folder that has its own BRACKLEN.EXE keeps it; WINEDEBUG is kept.
rm -f bracklen.exe
printf 'own' >BRACKLEN.EXE
WINE="$work/bin/fake-wine" FAKE_WINE_LOG="$log" WINEDEBUG=warn+all "$work/root/usr/bin/tarrock" 2>/dev/null
[ "$(cat BRACKLEN.EXE)" = own ] && [ ! -e bracklen.exe ] || fail "an existing BRACKLEN.EXE was replaced"
[ "$(sed -n 2p "$log")" = "debug=warn+all" ] || fail "a given WINEDEBUG was not kept"

# 3. No Wine where it is said to be: status 1 and a hint.
WINE="$work/no-such-wine" "$work/root/usr/bin/tarrock" 2>"$work/stderr"
status=$?
[ "$status" -eq 1 ] || fail "without Wine the status was $status, not 1"
grep -q 'apt-get install wine' "$work/stderr" || fail "without Wine there was no hint how to get it"

# 4. Tarrock.exe missing: status 1, Wine not started.
rm -f "$work/root/usr/share/bracklen/windows/Tarrock.exe" "$log"
WINE="$work/bin/fake-wine" FAKE_WINE_LOG="$log" "$work/root/usr/bin/tarrock" 2>/dev/null
status=$?
[ "$status" -eq 1 ] && [ ! -e "$log" ] || fail "a missing Tarrock.exe was not reported (status $status)"

cd / || exit 1
rm -rf "$work"
if [ "$failures" -ne 0 ]; then
    echo "check_launcher: $failures check(s) failed" >&2
    exit 1
fi
echo "check_launcher: the tarrock launcher works"
