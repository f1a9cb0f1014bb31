#!/bin/sh
# The key configuration program under X: enter five keys for 1P and check
# key.ini; a run closed after three keys leaves the file alone; the game
# started beside it reads the file and leaves it byte for byte as it was.
# usage: sh keytool_keys.sh <folder of the built programs> <scratch folder>
set -u
BIN=${1:?folder of the built programs}
WORK=${2:?scratch folder}
TITLE="きーこんふぃぐ"
INI="$WORK/key.ini"
PID=""

cleanup() {
    if [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null; then kill "$PID" 2>/dev/null; wait "$PID" 2>/dev/null; fi
    PID=""
}
fail() {
    echo "keytool_keys: $*" >&2
    for log in "$WORK"/*.log; do [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }; done
    cleanup
    exit 1
}
trap cleanup EXIT

rm -rf "$WORK"
mkdir -p "$WORK" || fail "cannot make $WORK"
[ -x "$BIN/keytool" ] || fail "no keytool in $BIN"
cp "$BIN/keytool" "$WORK/"
[ -x "$BIN/game" ] && cp "$BIN/game" "$WORK/"
[ -d "$BIN/data" ] && cp -R "$BIN/data" "$WORK/"

# Value of an entry of a section of key.ini, empty when missing.
ini_get() {
    awk -v section="[$1]" -v entry="$2" '
        { sub(/\r$/, "") }
        /^\[/ { inside = (tolower($0) == tolower(section)); next }
        inside { split($0, kv, "="); if (tolower(kv[1]) == tolower(entry)) { print substr($0, length(kv[1]) + 2); exit } }
    ' "$INI"
}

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

# Starts keytool, waits for its window and its first frame (key.ini exists
# afterwards) and gives the window the keyboard focus; sets PID and WID.
start_keytool() {
    (cd / && exec "$WORK/keytool") >"$WORK/keytool-$1.log" 2>&1 &
    PID=$!
    find_window
    n=0
    while [ ! -f "$INI" ]; do
        n=$((n + 1))
        [ "$n" -gt 50 ] && fail "key.ini not written on the first frame"
        sleep 0.1
    done
    # A slow start (the sanitizer build) can replace the first X window it
    # made before showing the real one: look again until focusing works.
    n=0
    until xdotool windowmap --sync "$WID" 2>/dev/null && xdotool windowfocus --sync "$WID" 2>/dev/null; do
        n=$((n + 1))
        [ "$n" -gt 20 ] && fail "cannot focus the keytool window"
        sleep 0.2
        find_window
    done
    sleep 0.3
}

# Sets WID to the keytool window of process PID.
find_window() {
    WID=""
    tries=0
    while [ -z "$WID" ]; do
        tries=$((tries + 1))
        [ "$tries" -gt 100 ] && fail "keytool window did not appear"
        kill -0 "$PID" 2>/dev/null || fail "keytool ended at start"
        sleep 0.1
        # By process: xdotool's name search does not match a UTF-8-only title.
        for w in $(xdotool search --pid "$PID" 2>/dev/null); do
            [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$TITLE" ] && WID=$w && break
        done
    done
}

# Holds a key over several of the program's 60 ms frames, so that its polling sees it.
press() {
    xdotool keydown "$1"
    sleep 0.3
    xdotool keyup "$1"
    sleep 0.25
}

# Without a display the window cannot be made: the program says so and fails.
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$WORK/keytool" >/dev/null 2>"$WORK/nodisplay.err"
status=$?
[ "$status" != 0 ] || fail "keytool without a display ended with 0"
grep -q "no display: set DISPLAY or WAYLAND_DISPLAY" "$WORK/nodisplay.err" || fail "keytool without a display said nothing"
[ ! -f "$INI" ] || fail "keytool without a display wrote key.ini"
rm -f "$WORK/nodisplay.err"

# Both programs are started from / : they must use the key.ini beside
# themselves, never one in the working directory.
ROOT_INI=0
[ -e /key.ini ] && ROOT_INI=1
# Run 1: the defaults are written, 1P gets L J K I Z.
start_keytool 1
for player in 0 1 2 3; do
    [ -n "$(ini_get PLAYER$player key0)" ] || fail "default key.ini lacks PLAYER$player"
done
[ "$(ini_get PLAYER0 key0)" = 39 ] || fail "default 1P right is not 39"
press Return
for key in l j k i z; do press "$key"; done
# The window as the player sees it now: 1P holds L J K I Z. It must be the
# README's picture of it (a few stray pixels allowed, no moved text).
sleep 0.3
import -window "$WID" "$WORK/keytool.png" 2>/dev/null || fail "screenshot failed"
if [ -n "${KEYTOOL_PICTURE:-}" ]; then
    differ=$(compare -metric AE "$WORK/keytool.png" "$KEYTOOL_PICTURE" "$WORK/keytool-diff.png" 2>&1 >/dev/null)
    differ=${differ%% *}
    case "$differ" in
    '' | *[!0-9]*) fail "screenshot not comparable with $KEYTOOL_PICTURE: $differ" ;;
    esac
    [ "$differ" -le 16 ] || fail "screenshot differs from $KEYTOOL_PICTURE in $differ pixels (see $WORK/keytool-diff.png)"
fi
press Escape
wait_exit "$PID" 50 || fail "keytool did not end on Escape"
PID=""
[ "$STATUS" = 0 ] || fail "keytool ended with $STATUS"
expected="76 74 75 73 90 -128 -128 -128"
got=""
for slot in 0 1 2 3 4 5 6 7; do got="$got $(ini_get PLAYER0 key$slot)"; done
[ "$got" = " $expected" ] || fail "1P keys are$got, expected $expected"
[ "$(ini_get PLAYER1 key0)" = 68 ] || fail "2P keys changed"
cp "$INI" "$WORK/key.saved"

# Run 2: three of five keys, then Escape: nothing is saved.
start_keytool 2
press Return
for key in a s d; do press "$key"; done
press Escape
wait_exit "$PID" 50 || fail "keytool did not end on Escape (second run)"
PID=""
cmp -s "$INI" "$WORK/key.saved" || fail "key.ini changed by an incomplete entry"

# The game beside it reads the file and leaves it as it was.
if [ ! -x "$WORK/game" ]; then
    echo "keytool_keys: no game in $BIN, game step skipped"
    exit 0
fi
# The game runs as a single copy per user: a copy started elsewhere on the
# machine at the same time makes ours end at once with 0. Try again then.
tries=0
while :; do
    tries=$((tries + 1))
    (cd / && SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} exec "$WORK/game") >"$WORK/game.log" 2>&1 &
    PID=$!
    sleep 2
    kill -0 "$PID" 2>/dev/null && break
    wait "$PID"
    STATUS=$?
    PID=""
    cmp -s "$INI" "$WORK/key.saved" || fail "the game changed key.ini"
    [ "$STATUS" = 0 ] && [ "$tries" -lt 10 ] || fail "game ended by itself with $STATUS"
    echo "keytool_keys: the game ended at once (another copy running?), trying again" >&2
    sleep 3
done
kill -TERM "$PID"
wait_exit "$PID" 50 || { kill -KILL "$PID"; fail "game did not end on SIGTERM"; }
PID=""
cmp -s "$INI" "$WORK/key.saved" || fail "the game changed key.ini"
[ "$ROOT_INI" = 1 ] || [ ! -e /key.ini ] || fail "a key.ini appeared in the working directory /"
echo "keytool_keys: passed"
exit 0
