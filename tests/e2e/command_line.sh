#!/bin/sh
# The real programs' command lines: --help and --version end with 0 and say
# what they should; an unknown option or an argument gives one line, the usage
# and exit code 2, before any window; the game's --window gives an ordinary
# window of a whole-number scale of 640 x 480 (1 on a 1280 x 720 screen, 2 on
# 1600 x 1200), without it the window covers the screen; --frame-stats writes
# one line of figures on standard error at exit, and nothing without it.
# usage: sh command_line.sh <folder of the built programs> <scratch folder>
# (an inner run "sh command_line.sh --window-only <bin> <work> <w> <h>" checks
# one window size on the display it is given)
set -u
export LC_ALL=C.UTF-8
export SDL_AUDIODRIVER=dummy
TITLE="elサンプル"
PID=""

cleanup() {
    if [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null; then kill -9 "$PID" 2>/dev/null; wait "$PID" 2>/dev/null; fi
    PID=""
}
fail() {
    echo "command_line: FAIL: $*" >&2
    for log in "$WORK"/*.log; do [ -s "$log" ] && { echo "--- $log" >&2; tail -20 "$log" >&2; }; done
    cleanup
    exit 1
}
trap cleanup EXIT

# The game's window, empty while there is none.
find_window() {
    WID=""
    for w in $(xdotool search --pid "$PID" 2>/dev/null); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$TITLE" ] && WID=$w && break
    done
}
# Starts the game with the given options and waits for its window; sets PID.
start_game() {
    (cd / && exec "$WORK/game" "$@") >"$WORK/game.out" 2>"$WORK/game.log" &
    PID=$!
    WID=""
    n=0
    while [ -z "$WID" ]; do
        n=$((n + 1))
        [ "$n" -gt 150 ] && fail "no game window with options: $*"
        kill -0 "$PID" 2>/dev/null || fail "the game ended at start with options: $*"
        sleep 0.1
        find_window
    done
}
# Ends the game with a close request and expects exit code 0.
close_game() {
    "$XCLOSE" "$TITLE" >/dev/null || fail "could not send the close request"
    n=0
    while kill -0 "$PID" 2>/dev/null; do
        n=$((n + 1))
        [ "$n" -gt 100 ] && fail "the game did not end on the close request"
        sleep 0.1
    done
    wait "$PID"
    status=$?
    PID=""
    [ "$status" = 0 ] || fail "the game ended with $status"
}
# The window's size once it has settled (the display set-up may make the
# window anew): "WIDTHxHEIGHT".
window_size() {
    sleep 1
    find_window
    [ -n "$WID" ] || fail "the game window went away"
    xwininfo -id "$WID" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

if [ "${1:-}" = "--window-only" ]; then
    BIN=$2
    WORK=$3
    start_game --window
    got=$(window_size)
    [ "$got" = "$4x$5" ] || fail "--window on $(xdpyinfo | awk '/dimensions:/ { print $2 }'): window $got, expected $4x$5"
    close_game
    exit 0
fi

BIN=${1:?folder of the built programs}
WORK=${2:?scratch folder}
rm -rf "$WORK"
mkdir -p "$WORK" || fail "no scratch folder"
cp "$BIN/game" "$BIN/keytool" "$WORK/" && cp -R "$BIN/data" "$WORK/" || fail "no programs in $BIN"
VERSION=$("$WORK/game" --version | awk '{ print $NF }')

for program in game keytool; do
    # Each case: arguments | expected exit code | first line of standard
    # output | first line of standard error (an empty field: no output there).
    while IFS='|' read -r arguments code out err; do
        [ -z "$arguments" ] && continue
        # shellcheck disable=SC2086
        (cd / && timeout 10 "$WORK/$program" $arguments) >"$WORK/out.txt" 2>"$WORK/err.txt"
        status=$?
        [ "$status" = "$code" ] || fail "$program $arguments ended with $status, expected $code"
        [ "$(head -n 1 "$WORK/out.txt")" = "$out" ] || fail "$program $arguments wrote: $(head -n 1 "$WORK/out.txt")"
        [ "$(head -n 1 "$WORK/err.txt")" = "$err" ] || fail "$program $arguments said: $(head -n 1 "$WORK/err.txt")"
        if [ "$code" = 2 ]; then
            sed -n 2p "$WORK/err.txt" | grep -q "^Usage: $program" || fail "$program $arguments gave no usage"
        fi
    done <<EOF
--help|0|Usage: $program$([ $program = game ] && echo " [--window] [--integer-scale] [--sharp-scale] [--frame-stats]")|
--version|0|$program (Trail Arena) $VERSION|
--bogus|2||$program: unknown option '--bogus'
-x --help|2||$program: unknown option '-x'
stray|2||$program: unexpected argument 'stray'
EOF
done
echo "$VERSION" | grep -Eq '^[0-9]+\.[0-9]+\.[0-9]+$' || fail "version is '$VERSION'"
[ -e "$WORK/key.ini" ] && fail "an option run wrote key.ini"

# No options: the window covers the screen; no figures at exit.
SCREEN=$(xdpyinfo | awk '/dimensions:/ { print $2 }')
start_game
got=$(window_size)
[ "$got" = "$SCREEN" ] || fail "without --window the window is $got on a $SCREEN screen"
close_game
grep -q "frame-stats" "$WORK/game.log" && fail "figures written without --frame-stats"

# --window on this screen (1280 x 720: scale 1) and on a bigger one (scale 2).
[ "$SCREEN" = 1280x720 ] || fail "the test expects a 1280x720 screen, not $SCREEN"
sh "$0" --window-only "$BIN" "$WORK" 640 480 || exit 1
xvfb-run -a -s "-screen 0 1600x1200x24" sh "$0" --window-only "$BIN" "$WORK" 1280 960 || fail "--window at scale 2"

# --frame-stats: one line at exit, on standard error only.
start_game --frame-stats --window
sleep 2
close_game
lines=$(grep -c "frame-stats" "$WORK/game.log")
[ "$lines" = 1 ] || fail "$lines lines of figures"
line=$(grep "frame-stats" "$WORK/game.log")
echo "$line" | grep -Eq '^frame-stats: [0-9]+ frames, median [0-9]+\.[0-9]{2} ms, 99th percentile [0-9]+\.[0-9]{2} ms, longest [0-9]+\.[0-9]{2} ms, [0-9]+ over 17 ms, first frame [0-9]+ ms after start$' ||
    fail "figures line: $line"
frames=$(echo "$line" | awk '{ print $2 }')
[ "$frames" -ge 60 ] || fail "only $frames frames in two seconds: $line"
[ -s "$WORK/game.out" ] && fail "the game wrote to standard output"
echo "command_line: $line"
echo PASS
exit 0
