#!/bin/sh
# Replays through the real game under Xvfb. A match of player 1 (xdotool keys)
# against three computers is recorded with --record FILE; focus goes to another
# window, which stops the frames, and the screen is taken; SIGTERM ends the
# game, which must leave a whole replay. --replay plays it back: Space pauses
# (the picture stands), Right steps one frame, Space goes on, and the last frame
# equals the screen taken while recording; Escape ends the game with 0. A second
# match, kept by default as last-match.replay in $XDG_DATA_HOME/trail-arena/ and
# ended by the window manager's close, plays back to its last frame too. A
# replay cut short, with a flipped byte, of another version and an empty file
# are refused with one line and exit code 2.
# usage: sh replay.sh <folder of the built programs> <scratch folder>
set -u
BIN=$1
WORK=$2
TITLE="elサンプル"
export LC_ALL=C.UTF-8
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export XDG_DATA_HOME="$WORK/data-home"
DEADLINE=${E2E_DEADLINE:-60}  # seconds for any state waited for

GAME=""
OTHER=""
fail() {
    echo "FAIL: $*"
    [ -f "$WORK/game.log" ] && sed 's/^/  game: /' "$WORK/game.log" | tail -20
    [ -n "$GAME" ] && kill "$GAME" 2>/dev/null
    [ -n "$OTHER" ] && kill "$OTHER" 2>/dev/null
    exit 1
}

rm -rf "$WORK"
mkdir -p "$WORK/run" "$WORK/shots" "$XDG_DATA_HOME" || fail "no scratch folder"
cp "$BIN/game" "$WORK/run/" || fail "no game in $BIN"
cp -r "$BIN/data" "$WORK/run/" || fail "no data in $BIN"

# The 640 x 480 picture inside a screenshot of the screen, placed as the game
# places it: centred, whole-factor scaled.
shot() {
    timeout 20 import -window root "$WORK/shots/$1-screen.png" 2>/dev/null || fail "screenshot $1 failed"
    size=$(identify -format "%w %h" "$WORK/shots/$1-screen.png") || fail "cannot read screenshot $1"
    set -- "$1" $size
    k=$(($2 / 640))
    [ $(($3 / 480)) -lt $k ] && k=$(($3 / 480))
    [ $k -lt 1 ] && k=1
    convert "$WORK/shots/$1-screen.png" -crop "$((640 * k))x$((480 * k))+$((($2 - 640 * k) / 2))+$((($3 - 480 * k) / 2))" \
        +repage "$WORK/shots/$1.png" || fail "cannot crop screenshot $1"
    echo "$WORK/shots/$1.png"
}
same() {
    [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]
}
now() { date +%s; }

# Starts the game with the arguments and waits for its window; sets GAME, WID.
start_game() {
    "$WORK/run/game" "$@" >"$WORK/game.log" 2>&1 &
    GAME=$!
    WID=""
    end=$(($(now) + DEADLINE))
    while [ -z "$WID" ]; do
        [ "$(now)" -gt "$end" ] && fail "no window named $TITLE within $DEADLINE s"
        kill -0 "$GAME" 2>/dev/null || { GAME=""; fail "game $* ended before showing its window"; }
        sleep 0.1
        for w in $(xdotool search --pid "$GAME" 2>/dev/null); do
            [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$TITLE" ] && WID=$w && break
        done
    done
    xdotool windowfocus --sync "$WID" 2>/dev/null
}

# Waits until two screens taken in a row differ (frames run); $1 names them.
wait_running() {
    end=$(($(now) + DEADLINE))
    previous=$(shot "$1-0")
    n=1
    while :; do
        sleep 0.3
        current=$(shot "$1-$n")
        same "$previous" "$current" || return 0
        [ "$(now)" -gt "$end" ] && fail "$1: the picture never changed"
        previous=$current
        n=$((n + 1))
    done
}

# Waits until the picture stands still for a second; echoes it. $1 names it.
wait_still() {
    end=$(($(now) + DEADLINE))
    previous=$(shot "$1-0")
    n=1
    while :; do
        sleep 1
        current=$(shot "$1-$n")
        same "$previous" "$current" && { echo "$current"; return 0; }
        [ "$(now)" -gt "$end" ] && fail "$1: the picture never stood still"
        previous=$current
        n=$((n + 1))
    done
}

# Waits for the game to end; sets RC.
wait_exit() {
    end=$(($(now) + DEADLINE))
    while kill -0 "$GAME" 2>/dev/null; do
        [ "$(now)" -gt "$end" ] && fail "the game did not end within $DEADLINE s"
        sleep 0.1
    done
    wait "$GAME"
    RC=$?
    GAME=""
}

tap() {
    xdotool keydown "$1"
    sleep 0.12
    xdotool keyup "$1"
    sleep 0.2
}

# From the title to a match of four: player 1 on the keyboard, the other three
# computers, on the first map.
into_match() {
    title=$(wait_still title)
    tap Return
    tap Down
    tap Down
    tap Return
    tap Down
    for row in 2 3 4; do
        tap Right
        [ $row -lt 4 ] && tap Down
    done
    tap Return
    tap Return
    wait_running "$1-match"
}

# Player 1 steers for a few seconds: held arrows, Enter to dash.
steer() {
    for key in Down Right Up Right Down Left Down; do
        xdotool keydown "$key"
        [ "$key" = Right ] && xdotool keydown Return
        sleep 0.4
        xdotool keyup "$key" Return
    done
}

# Focus to another window: the game runs no frame and its last one stays.
freeze() {
    xlogo -name replay-other -geometry 100x100+0+0 >/dev/null 2>&1 &
    OTHER=$!
    end=$(($(now) + DEADLINE))
    OTHER_WID=""
    while [ -z "$OTHER_WID" ]; do
        [ "$(now)" -gt "$end" ] && fail "no other window"
        sleep 0.1
        OTHER_WID=$(xdotool search --classname replay-other 2>/dev/null | head -n 1)
    done
    xdotool windowfocus --sync "$OTHER_WID" 2>/dev/null
    wait_still "$1"
}

unfreeze() {
    kill "$OTHER" 2>/dev/null
    wait "$OTHER" 2>/dev/null
    OTHER=""
}

# Waits for the playback's line that the replay ended; then its picture.
wait_replay_end() {
    end=$(($(now) + DEADLINE))
    until grep -q "the replay ended after" "$WORK/game.log"; do
        [ "$(now)" -gt "$end" ] && fail "$1: the replay did not end within $DEADLINE s"
        grep -q "differs from the recording" "$WORK/game.log" && fail "$1: $(cat "$WORK/game.log")"
        sleep 0.2
    done
    sleep 0.3
    shot "$1"
}

# Plays the replay back and waits for its last frame, which must equal $2.
play_back_to_end() {
    start_game --replay "$1"
    wait_running "$3-playing"
    last=$(wait_replay_end "$3-end")
    same "$last" "$2" || fail "$3: the last frame played back differs from the screen recorded ($last, $2)"
}

# --- A match recorded with --record, ended by SIGTERM.
RECORDED="$WORK/kept.replay"
start_game --record "$RECORDED"
into_match first
steer
sleep 3
steer
FIRST_END=$(freeze first-frozen)
kill -TERM "$GAME"
wait_exit
unfreeze
[ $RC -eq 0 ] || fail "the recorded game ended with $RC on SIGTERM"
[ -s "$RECORDED" ] || fail "SIGTERM left no replay"
[ -e "$RECORDED.part" ] && fail "SIGTERM left the temporary file"
[ -e "$XDG_DATA_HOME/trail-arena/last-match.replay" ] && fail "--record also wrote last-match.replay"

# Played back: pause, one step, on to the end; Escape ends the game with 0.
start_game --replay "$RECORDED"
wait_running first-playing
tap space
paused=$(wait_still first-paused)
sleep 0.5
same "$paused" "$(shot first-paused-later)" || fail "Space did not pause the playback"
tap Right
stepped=$(wait_still first-stepped)
same "$paused" "$stepped" && fail "Right did not step a frame while paused"
tap space
wait_running first-going-on
last=$(wait_replay_end first-end)
same "$last" "$FIRST_END" || fail "the last frame played back differs from the screen recorded ($last)"
tap Escape
wait_exit
[ $RC -eq 0 ] || fail "Escape ended the playback with $RC"

# --- The default: last-match.replay in the data folder, ended by a close.
start_game
into_match second
steer
SECOND_END=$(freeze second-frozen)
"$XCLOSE" "$TITLE" >/dev/null || fail "no close request sent"
wait_exit
unfreeze
[ $RC -eq 0 ] || fail "the game ended with $RC on a close request"
KEPT="$XDG_DATA_HOME/trail-arena/last-match.replay"
[ -s "$KEPT" ] || fail "no last-match.replay in $XDG_DATA_HOME/trail-arena/"
play_back_to_end "$KEPT" "$SECOND_END" second
"$XCLOSE" "$TITLE" >/dev/null || fail "no close request sent to the playback"
wait_exit

# --- Files that cannot be played: one line, exit code 2, no window.
size=$(wc -c <"$RECORDED")
head -c $((size / 2)) "$RECORDED" >"$WORK/cut.replay"
# One bit of a byte a third of the way in; the rules' version (bytes 10, 11) raised.
python3 - "$RECORDED" "$WORK" <<'PY' || fail "cannot write the spoilt replays"
import sys
data = bytearray(open(sys.argv[1], "rb").read())
flipped = bytearray(data)
flipped[len(data) // 3] ^= 0x04
open(sys.argv[2] + "/flipped.replay", "wb").write(flipped)
other = bytearray(data)
other[10] += 1
open(sys.argv[2] + "/other.replay", "wb").write(other)
PY
: >"$WORK/empty.replay"
while IFS='|' read -r file reason; do
    [ -z "$file" ] && continue
    timeout 30 "$WORK/run/game" --replay "$WORK/$file" >"$WORK/out.txt" 2>"$WORK/err.txt"
    RC=$?
    [ $RC -eq 2 ] || fail "$file: exit code $RC, not 2"
    [ "$(wc -l <"$WORK/err.txt")" -eq 1 ] || fail "$file: not one line: $(cat "$WORK/err.txt")"
    grep -qF "$reason" "$WORK/err.txt" || fail "$file: '$(cat "$WORK/err.txt")' does not say '$reason'"
    [ -s "$WORK/out.txt" ] && fail "$file: output on standard output"
done <<EOF
cut.replay|damaged or cut short
flipped.replay|damaged or cut short
other.replay|another version
empty.replay|empty
EOF
echo "PASS"
exit 0
