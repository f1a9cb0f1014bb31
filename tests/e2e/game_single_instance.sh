#!/bin/sh
# The real game under Xvfb: a second copy exits at once with 0 and leaves the
# first running; a window manager's close request ends the first with 0; the
# game creates key.ini with the built-in keys beside itself; Esc twice on the
# title ends the game with 0; a start-up with data/spr2.spr missing or not a
# sprite file warns naming it and ends with a non-zero code.
# usage: sh game_single_instance.sh <folder of the built programs> <scratch folder>
set -u
. "$(dirname "$0")/lib.sh"
e2e_init game_single_instance "$@"
TITLE="elサンプル"

mkdir -p "$WORK/run" || fail "no scratch folder"
cp "$BIN/game" "$WORK/run/" || fail "no game in $BIN"
[ -d "$BIN/data" ] && cp -r "$BIN/data" "$WORK/run/"
rm -f "$WORK/run/key.ini"

# Started from another working directory: key.ini must still land beside it.
# Exit 0 without a window is also what a copy does when another copy of the
# game already runs on this machine.
start_program "$WORK/first.log" "$WORK/run/game"
wait_for 30 "the window named $TITLE" e2e_has_window "$TITLE"
wait_file 30 "$WORK/run/key.ini"

# xdotool's name pattern does not match this UTF-8 title, so compare names.
windows() {
    n=0
    for w in $(xdotool search --name '^el' 2>/dev/null); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$TITLE" ] && n=$((n + 1))
    done
    echo $n
}
[ -e "$WORK/cwd/key.ini" ] && fail "key.ini written into the working directory"

EXPECTED="$WORK/expected.ini"
: >"$EXPECTED"
for p in "0 39 37 40 38 13" "1 68 65 83 87 16" "2 75 72 74 85 86" "3 102 100 98 104 99"; do
    set -- $p
    printf '[PLAYER%s]\r\nkey0=%s\r\nkey1=%s\r\nkey2=%s\r\nkey3=%s\r\nkey4=%s\r\nkey5=-128\r\nkey6=-128\r\nkey7=-128\r\n' \
        "$1" "$2" "$3" "$4" "$5" "$6" >>"$EXPECTED"
done
cmp -s "$EXPECTED" "$WORK/run/key.ini" || { diff "$EXPECTED" "$WORK/run/key.ini"; fail "key.ini is not the defaults"; }

# The second copy: no window of its own, exit 0 at once.
START=$(date +%s)
timeout "$(seconds 20)" "$WORK/run/game" >"$WORK/second.log" 2>&1
RC=$?
END=$(date +%s)
[ $RC -eq 0 ] || fail "second copy exited with $RC"
[ $((END - START)) -le "$(seconds 5)" ] || fail "second copy took $((END - START)) s"
kill -0 "$PID" 2>/dev/null || fail "first copy ended when the second started"
[ "$(windows)" -eq 1 ] || fail "expected one game window, found $(windows)"

# A real close request ends the first copy with 0.
"$XCLOSE" "$TITLE" || fail "could not send the close request"
wait_exit 30 "the first copy on the close request"
[ "$STATUS" -eq 0 ] || fail "first copy exited with $STATUS"

# The title's exit path: Esc moves to the exit item, a second Esc ends the
# game with 0. The window shows before start-up has loaded everything: the
# game counts its frames (--frame-stats), and the title is up once it has run
# some and its picture stands still.
start_program "$WORK/first.log" "$WORK/run/game" --frame-stats
wait_window "$TITLE"
frames_run "$PID" "$WORK/first.log" 2 || fail "the title did not come up"
still 300
press Escape "the cursor on the exit item"
kill -0 "$PID" 2>/dev/null || fail "one Esc on the title's first item ended the game"
hold Escape "the game to end on the second Esc" e2e_ended
wait_exit 20 "after Esc twice"
[ "$STATUS" -eq 0 ] || fail "game left by the title's exit ended with $STATUS"

# A sprite file missing or refused: the warning names the file and the reason
# on standard error (and in a box, closed here, where the desktop shows one);
# then the game ends by itself with a non-zero code.
mkdir -p "$WORK/partial" || fail "no partial folder"
cp "$BIN/game" "$WORK/partial/" && cp -r "$WORK/run/data" "$WORK/partial/" || fail "no partial copy"
for broken in missing garbage; do
    rm -f "$WORK/partial/data/spr2.spr"
    reason="cannot open"
    if [ $broken = garbage ]; then
        head -c 600 /dev/urandom | tr -d '\n' >"$WORK/partial/data/spr2.spr"
        reason="not a sprite file"
    fi
    start_program "$WORK/partial.log" "$WORK/partial/game"
    # Where the desktop can show no box, the warning is on standard error alone.
    box_closed() { e2e_ended || "$XCLOSE" "エラー発生" 2>/dev/null; }
    wait_for 30 "a warning box with spr2.spr $broken" box_closed
    wait_exit 30 "after the warning with spr2.spr $broken"
    [ "$STATUS" -ne 0 ] || fail "game with spr2.spr $broken ended with 0"
    grep -qF "エラー発生: data/spr2.spr : $reason" "$WORK/partial.log" ||
        fail "no warning naming data/spr2.spr ($reason)"
done
echo "PASS"
exit 0
