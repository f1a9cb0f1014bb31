#!/bin/sh
# The installed tree: `cmake --install` into a fresh prefix puts both programs,
# data/, the commands, a desktop entry and an icon for each program and the
# README in place; the commands run from any working directory, find their
# data and keep key.ini beside the programs; with the program folder read-only
# (a system-wide install) both use one per-user file under $XDG_CONFIG_HOME or
# ~/.config instead, and agree on it.
# usage: sh installed_tree.sh <folder of the built programs> <scratch folder>
set -u
BIN=${1:?folder of the built programs}
WORK=${2:?scratch folder}
BUILD=$(cd "$BIN/.." && pwd)
PREFIX="$WORK/prefix"
PROGRAMS="$PREFIX/lib/trail-arena"
TITLE="elサンプル"
export LC_ALL=C.UTF-8
export SDL_AUDIODRIVER=dummy
PID=""

cleanup() {
    if [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null; then kill -9 "$PID" 2>/dev/null; wait "$PID" 2>/dev/null; fi
    PID=""
    [ -d "$PROGRAMS" ] && chmod -R u+w "$PROGRAMS" 2>/dev/null
}
fail() {
    echo "installed_tree: FAIL: $*" >&2
    for log in "$WORK"/*.log; do [ -s "$log" ] && { echo "--- $log" >&2; tail -20 "$log" >&2; }; done
    cleanup
    exit 1
}
trap cleanup EXIT

chmod -R u+w "$WORK" 2>/dev/null
rm -rf "$WORK"
mkdir -p "$WORK/cwd" || fail "no scratch folder"
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || fail "cmake --install failed"

for f in lib/trail-arena/game lib/trail-arena/keytool lib/trail-arena/data/spr0.spr \
    lib/trail-arena/data/titleback.bmp lib/trail-arena/data/bgm0.mid \
    share/applications/trail-arena.desktop share/applications/trail-arena-keytool.desktop \
    share/icons/hicolor/scalable/apps/trail-arena.svg share/icons/hicolor/scalable/apps/trail-arena-keytool.svg \
    share/doc/trail-arena/README.md; do
    [ -s "$PREFIX/$f" ] || fail "$f not installed"
done
[ -x "$PREFIX/bin/trail-arena" ] || fail "no trail-arena command"
[ -x "$PREFIX/bin/trail-arena-keytool" ] || fail "no trail-arena-keytool command"
[ -e "$PROGRAMS/key.ini" ] && fail "key.ini installed"
# Each desktop entry starts its command by the installed path and names its icon.
for entry in trail-arena trail-arena-keytool; do
    desktop="$PREFIX/share/applications/$entry.desktop"
    grep -qx "Exec=$PREFIX/bin/$entry" "$desktop" || fail "$entry.desktop does not start $PREFIX/bin/$entry"
    grep -qx "Icon=$entry" "$desktop" || fail "$entry.desktop names no icon $entry"
    grep -qx "Type=Application" "$desktop" || fail "$entry.desktop is no application entry"
    grep -qx "StartupWMClass=$entry" "$desktop" || fail "$entry.desktop names no window class $entry"
done

# Waits up to $2 tenths of a second for process $1 to end; sets STATUS.
wait_exit() {
    n=0
    while kill -0 "$1" 2>/dev/null; do
        n=$((n + 1))
        [ "$n" -gt "$2" ] && return 1
        sleep 0.1
    done
    wait "$1"
    STATUS=$?
    return 0
}
# Waits up to 10 s for a file.
wait_file() {
    n=0
    while [ ! -s "$1" ]; do
        n=$((n + 1))
        [ "$n" -gt 100 ] && return 1
        sleep 0.1
    done
    return 0
}

# The game from another working directory under X: its window comes up, no
# file is missing, key.ini lands beside the program, a close request ends it with 0.
(cd "$WORK/cwd" && exec "$PREFIX/bin/trail-arena") >"$WORK/game.log" 2>&1 &
PID=$!
n=0
WID=""
while [ -z "$WID" ]; do
    n=$((n + 1))
    [ "$n" -gt 150 ] && fail "no game window"
    kill -0 "$PID" 2>/dev/null || fail "the installed game ended at start"
    sleep 0.1
    for w in $(xdotool search --pid "$PID" 2>/dev/null); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$TITLE" ] && WID=$w && break
    done
done
wait_file "$PROGRAMS/key.ini" || fail "key.ini not written beside the installed program"
sleep 1
"$XCLOSE" "$TITLE" || fail "could not send the close request"
wait_exit "$PID" 100 || fail "the game did not end on the close request"
PID=""
[ "$STATUS" = 0 ] || fail "the installed game ended with $STATUS"
grep -q "エラー発生" "$WORK/game.log" && fail "the installed game warned: $(grep エラー発生 "$WORK/game.log" | head -1)"
[ -z "$(ls -A "$WORK/cwd")" ] || fail "files written into the working directory: $(ls -A "$WORK/cwd")"

# A read-only program folder. The superuser writes anywhere, so the programs
# run as an ordinary user then; on the dummy driver, since that user may not
# open this display.
rm -f "$PROGRAMS/key.ini"
RUNAS=""
if [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null 2>&1 || { echo "installed_tree: no setpriv, read-only case skipped"; echo PASS; exit 0; }
    RUNAS="setpriv --reuid=65534 --regid=65534 --clear-groups"
    chmod 755 "$WORK"
fi
chmod -R a-w "$PROGRAMS"
HOMEDIR="$WORK/home"
mkdir -p "$HOMEDIR" && chmod 777 "$HOMEDIR"

# Runs an installed command ($1) as that user with the given environment
# settings ($2...) until $FILE exists, then ends it with SIGTERM; sets STATUS.
run_until_file() {
    command=$1
    shift
    (cd "$WORK/cwd" && exec env -u XDG_CONFIG_HOME "$@" HOME="$HOMEDIR" SDL_VIDEODRIVER=dummy $RUNAS "$PREFIX/bin/$command") \
        >"$WORK/$command-ro.log" 2>&1 &
    PID=$!
    n=0
    while [ ! -s "$FILE" ] || [ "$n" -lt 10 ]; do
        n=$((n + 1))
        [ "$n" -gt 100 ] && fail "$command: $FILE not there after 10 s"
        kill -0 "$PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -TERM "$PID" 2>/dev/null
    wait_exit "$PID" 100 || fail "$command did not end on SIGTERM"
    PID=""
}

for case in xdg home; do
    rm -rf "$HOMEDIR"/.config "$HOMEDIR"/config
    if [ $case = xdg ]; then
        SETTING="XDG_CONFIG_HOME=$HOMEDIR/config"
        FILE="$HOMEDIR/config/trail-arena/key.ini"
    else
        SETTING="XDG_CONFIG_HOME="
        FILE="$HOMEDIR/.config/trail-arena/key.ini"
    fi
    # The key tool starts first: it writes the built-in keys to the per-user file.
    run_until_file trail-arena-keytool "$SETTING"
    [ "$STATUS" = 0 ] || fail "$case: the key tool ended with $STATUS"
    [ -s "$FILE" ] || fail "$case: the key tool wrote no $FILE"
    grep -q '^key0=39' "$FILE" || fail "$case: $FILE does not hold the built-in keys"
    # The game finds that same file (it would write the built-in keys over a missing one).
    printf '[PLAYER0]\r\nkey0=90\r\n' >"$FILE"
    cp "$FILE" "$WORK/user.saved"
    run_until_file trail-arena "$SETTING"
    [ "$STATUS" = 0 ] || fail "$case: the game ended with $STATUS"
    cmp -s "$FILE" "$WORK/user.saved" || fail "$case: the game replaced $FILE"
    grep -q "エラー発生" "$WORK/trail-arena-ro.log" && fail "$case: the game warned: $(grep エラー発生 "$WORK/trail-arena-ro.log" | head -1)"
    # The game first: it creates the file; the key tool then reads it as it is.
    rm -f "$FILE"
    run_until_file trail-arena "$SETTING"
    grep -q '^key0=39' "$FILE" || fail "$case: the game wrote no $FILE"
    printf '[PLAYER1]\r\nkey0=1\r\n' >"$FILE"
    cp "$FILE" "$WORK/user.saved"
    run_until_file trail-arena-keytool "$SETTING"
    cmp -s "$FILE" "$WORK/user.saved" || fail "$case: the key tool replaced $FILE"
    [ -e "$PROGRAMS/key.ini" ] && fail "$case: key.ini written into the read-only program folder"
done
[ -z "$(ls -A "$WORK/cwd")" ] || fail "files written into the working directory: $(ls -A "$WORK/cwd")"
chmod -R u+w "$PROGRAMS"
echo PASS
exit 0
