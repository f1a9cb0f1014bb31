#!/bin/sh
# The key configuration program under X: enter five keys for 1P and check
# key.ini; a run closed after three keys leaves the file alone; the game
# started beside it reads the file and leaves it byte for byte as it was.
# usage: sh keytool_keys.sh <folder of the built programs> <scratch folder>
set -u
. "$(dirname "$0")/lib.sh"
e2e_init keytool_keys "$@"
TITLE="きーこんふぃぐ"
INI="$WORK/key.ini"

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

# Starts keytool from /, waits for its window and its first frame (key.ini
# exists afterwards) and gives the window the keyboard focus; sets PID and WID.
start_keytool() {
    E2E_BEFORE=$(picture)
    (cd / && exec "$WORK/keytool") >"$WORK/keytool-$1.log" 2>&1 &
    PID=$!
    wait_for 30 "the key tool's window" e2e_has_window "$TITLE"
    wait_file 30 "$INI"
    wait_window "$TITLE"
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
for key in l j k i z; do press "$key" "the key tool taking $key"; done
# The window as the player sees it now: 1P holds L J K I Z. It must be the
# README's picture of it (a few stray pixels allowed, no moved text).
still 300
import -window "$WID" "$WORK/keytool.png" 2>/dev/null || fail "screenshot failed"
if [ -n "${KEYTOOL_PICTURE:-}" ]; then
    differ=$(compare -metric AE "$WORK/keytool.png" "$KEYTOOL_PICTURE" "$WORK/keytool-diff.png" 2>&1 >/dev/null)
    differ=${differ%% *}
    case "$differ" in
    '' | *[!0-9]*) fail "screenshot not comparable with $KEYTOOL_PICTURE: $differ" ;;
    esac
    [ "$differ" -le 16 ] || fail "screenshot differs from $KEYTOOL_PICTURE in $differ pixels (see $WORK/keytool-diff.png)"
fi
hold Escape "the key tool to end on Escape" e2e_ended
wait_exit 20 "the key tool on Escape"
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
for key in a s d; do press "$key" "the key tool taking $key"; done
hold Escape "the key tool to end on Escape (second run)" e2e_ended
wait_exit 20 "the key tool on Escape (second run)"
cmp -s "$INI" "$WORK/key.saved" || fail "key.ini changed by an incomplete entry"

# The game beside it reads the file and leaves it as it was.
if [ ! -x "$WORK/game" ]; then
    echo "keytool_keys: no game in $BIN, game step skipped"
    exit 0
fi
# The game reads the keys before its first frame: it counts its frames
# (--frame-stats), then ends on SIGTERM.
: >"$WORK/game.log"
(cd / && exec "$WORK/game" --frame-stats) >>"$WORK/game.log" 2>&1 &
PID=$!
frames_run "$PID" "$WORK/game.log" 1 || fail "the game ran no frame"
kill -0 "$PID" 2>/dev/null || fail "game ended by itself"
kill -TERM "$PID"
wait_exit 20 "the game on SIGTERM"
cmp -s "$INI" "$WORK/key.saved" || fail "the game changed key.ini"
[ "$ROOT_INI" = 1 ] || [ ! -e /key.ini ] || fail "a key.ini appeared in the working directory /"
echo "keytool_keys: passed"
exit 0
