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
. "$(dirname "$0")/lib.sh"
TITLE="elサンプル"
WITH_XVFB="$E2E_LIB_DIR/../../tools/with_xvfb.sh"

# Starts the game with the given options and waits for its window, drawn and
# settled (the display set-up may make the window anew); sets PID and WID.
start_game() {
    E2E_BEFORE=$(picture)
    : >"$WORK/game.out"
    : >"$WORK/game.log"
    (cd / && exec "$WORK/game" "$@") >>"$WORK/game.out" 2>>"$WORK/game.log" &
    PID=$!
    wait_window "$TITLE"
}
# Ends the game with a close request and expects exit code 0.
close_game() {
    "$XCLOSE" "$TITLE" >/dev/null || fail "could not send the close request"
    wait_exit 20 "on the close request"
    [ "$STATUS" = 0 ] || fail "the game ended with $STATUS"
}
# The window's size: "WIDTHxHEIGHT".
window_size() {
    find_window "$PID" "$TITLE" || fail "the game window went away"
    xwininfo -id "$WID" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

if [ "${1:-}" = "--window-only" ]; then
    e2e_attach command_line "$2" "$3"
    start_game --window
    got=$(window_size)
    [ "$got" = "$4x$5" ] || fail "--window on $(xdpyinfo | awk '/dimensions:/ { print $2 }'): window $got, expected $4x$5"
    close_game
    exit 0
fi

e2e_init command_line "$@"
cp "$BIN/game" "$BIN/keytool" "$WORK/" && cp -R "$BIN/data" "$WORK/" || fail "no programs in $BIN"
VERSION=$("$WORK/game" --version | awk '{ print $NF }')

for program in game keytool; do
    # Each case: arguments | expected exit code | first line of standard
    # output | first line of standard error (an empty field: no output there).
    while IFS='|' read -r arguments code out err; do
        [ -z "$arguments" ] && continue
        # shellcheck disable=SC2086
        (cd / && timeout "$(seconds 20)" "$WORK/$program" $arguments) >"$WORK/out.txt" 2>"$WORK/err.txt"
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
sh "$WITH_XVFB" -screen 1600x1200x24 sh "$0" --window-only "$BIN" "$WORK" 1280 960 || fail "--window at scale 2"

# --frame-stats: one line at exit, on standard error only; 60 frames or more
# first (the title's picture stands still, so the game counts them itself:
# asked with SIGUSR1, it writes its figures so far).
start_game --frame-stats --window
frames_run "$PID" "$WORK/game.log" 60 || fail "60 frames did not run"
asked=$(grep -c "frame-stats" "$WORK/game.log")
close_game
lines=$(grep -c "frame-stats" "$WORK/game.log")
[ "$lines" = $((asked + 1)) ] || fail "$((lines - asked)) lines of figures at exit"
line=$(grep "frame-stats" "$WORK/game.log" | tail -n 1)
echo "$line" | grep -Eq '^frame-stats: [0-9]+ frames, median [0-9]+\.[0-9]{2} ms, 99th percentile [0-9]+\.[0-9]{2} ms, longest [0-9]+\.[0-9]{2} ms, [0-9]+ over 17 ms, first frame [0-9]+ ms after start$' ||
    fail "figures line: $line"
frames=$(echo "$line" | awk '{ print $2 }')
[ "$frames" -ge 60 ] || fail "only $frames frames: $line"
[ -s "$WORK/game.out" ] && fail "the game wrote to standard output"
echo "command_line: $line"
echo PASS
exit 0
