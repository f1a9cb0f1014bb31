#!/bin/sh
# The real game under Xvfb: a second copy exits at once with 0 and leaves the
# first running; a window manager's close request ends the first with 0; the
# game creates key.ini with the built-in keys beside itself; Esc twice on the
# title ends the game with 0; a start-up with data/spr2.spr missing or not a
# sprite file warns naming it and ends with a non-zero code.
# usage: sh game_single_instance.sh <folder of the built programs> <scratch folder>
set -u
BIN=$1
WORK=$2
TITLE="elサンプル"
export LC_ALL=C.UTF-8
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

fail() {
    echo "FAIL: $*"
    [ -f "$WORK/first.log" ] && sed 's/^/  first: /' "$WORK/first.log" | tail -20
    [ -n "${FIRST:-}" ] && kill "$FIRST" 2>/dev/null
    exit 1
}

rm -rf "$WORK"
mkdir -p "$WORK/run" "$WORK/cwd" || fail "no scratch folder"
cp "$BIN/game" "$WORK/run/" || fail "no game in $BIN"
[ -d "$BIN/data" ] && cp -r "$BIN/data" "$WORK/run/"
rm -f "$WORK/run/key.ini"

# The close-request tool: given by the test registration, else built here.
if [ -z "${XCLOSE:-}" ] || [ ! -x "$XCLOSE" ]; then
    XCLOSE="$WORK/xclose"
    cc -o "$XCLOSE" "$(dirname "$0")/tools/xclose.c" -lX11 || fail "cannot build xclose"
fi

# Started from another working directory: key.ini must still land beside it.
cd "$WORK/cwd" || fail "no cwd"
"$WORK/run/game" >"$WORK/first.log" 2>&1 &
FIRST=$!

# xdotool's name pattern does not match this UTF-8 title, so compare names.
windows() {
    n=0
    for w in $(xdotool search --name '^el' 2>/dev/null); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$TITLE" ] && n=$((n + 1))
    done
    echo $n
}

i=0
while [ "$(windows)" -lt 1 ]; do
    if ! kill -0 "$FIRST" 2>/dev/null; then
        wait "$FIRST"
        RC=$?
        FIRST=""
        # Exit 0 without a window is also what a copy does when another copy
        # of the game already runs on this machine.
        fail "first copy ended with $RC before showing its window"
    fi
    i=$((i + 1))
    [ $i -gt 200 ] && fail "no window named $TITLE"
    sleep 0.1
done
i=0
while [ ! -s "$WORK/run/key.ini" ]; do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "key.ini not created"
    sleep 0.1
done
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
timeout 20 "$WORK/run/game" >"$WORK/second.log" 2>&1
RC=$?
END=$(date +%s)
[ $RC -eq 0 ] || { cat "$WORK/second.log"; fail "second copy exited with $RC"; }
[ $((END - START)) -le 5 ] || fail "second copy took $((END - START)) s"
kill -0 "$FIRST" 2>/dev/null || fail "first copy ended when the second started"
[ "$(windows)" -eq 1 ] || fail "expected one game window, found $(windows)"

# A real close request ends the first copy with 0.
"$XCLOSE" "$TITLE" || fail "could not send the close request"
i=0
while kill -0 "$FIRST" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 150 ] && fail "first copy still running 15 s after the close request"
    sleep 0.1
done
wait "$FIRST"
RC=$?
FIRST=""
[ $RC -eq 0 ] || fail "first copy exited with $RC"

# The title's exit path: Esc moves to the exit item, a second Esc ends the
# game with 0.
"$WORK/run/game" >"$WORK/first.log" 2>&1 &
FIRST=$!
WID=""
i=0
while [ -z "$WID" ]; do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "no window for the exit run"
    kill -0 "$FIRST" 2>/dev/null || fail "game ended before the exit run"
    sleep 0.1
    for w in $(xdotool search --pid "$FIRST" 2>/dev/null); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$TITLE" ] && WID=$w && break
    done
done
xdotool windowfocus --sync "$WID" 2>/dev/null
sleep 1
# The window shows before start-up has loaded everything, so a press may come
# before the title runs: press until the game ends, a few times at most.
n=0
while kill -0 "$FIRST" 2>/dev/null; do
    n=$((n + 1))
    [ $n -gt 20 ] && fail "game still running after $((n - 1)) presses of Esc on the title"
    xdotool keydown Escape
    sleep 0.15
    xdotool keyup Escape
    sleep 0.35
done
[ $n -ge 2 ] || fail "one Esc on the title's first item ended the game"
wait "$FIRST"
RC=$?
FIRST=""
[ $RC -eq 0 ] || fail "game left by the title's exit ended with $RC"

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
    "$WORK/partial/game" >"$WORK/partial.log" 2>&1 &
    FIRST=$!
    i=0
    until "$XCLOSE" "エラー発生" 2>/dev/null; do
        i=$((i + 1))
        # Where the desktop can show no box, the warning is on standard error alone.
        kill -0 "$FIRST" 2>/dev/null || break
        [ $i -gt 150 ] && fail "no warning box with spr2.spr $broken"
        sleep 0.1
    done
    i=0
    while kill -0 "$FIRST" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt 100 ] && fail "game still running 10 s after the warning with spr2.spr $broken"
        sleep 0.1
    done
    wait "$FIRST"
    RC=$?
    FIRST=""
    [ $RC -ne 0 ] || { cat "$WORK/partial.log"; fail "game with spr2.spr $broken ended with 0"; }
    grep -qF "エラー発生: data/spr2.spr : $reason" "$WORK/partial.log" ||
        { cat "$WORK/partial.log"; fail "no warning naming data/spr2.spr ($reason)"; }
done
echo "PASS"
exit 0
