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
# are refused with one line and exit code 2. A data folder others may write
# in is one warning at start; the game plays on and keeps no match there.
# usage: sh replay.sh <folder of the built programs> <scratch folder>
set -u
. "$(dirname "$0")/lib.sh"
e2e_init replay "$@"
TITLE="elサンプル"
export XDG_DATA_HOME="$WORK/data-home"
LOG="$WORK/game.log"

mkdir -p "$WORK/run" "$WORK/shots" "$XDG_DATA_HOME" || fail "no scratch folder"
cp "$BIN/game" "$WORK/run/" || fail "no game in $BIN"
cp -r "$BIN/data" "$WORK/run/" || fail "no data in $BIN"

# The 640 x 480 picture inside a screenshot of the screen, placed as the game
# places it with --integer-scale: centred, whole-factor scaled; sets SHOT to
# its file.
shot() {
    timeout "$(seconds 20)" import -window root "$WORK/shots/$1-screen.png" 2>/dev/null || fail "screenshot $1 failed"
    size=$(identify -format "%w %h" "$WORK/shots/$1-screen.png") || fail "cannot read screenshot $1"
    set -- "$1" $size
    k=$(($2 / 640))
    [ $(($3 / 480)) -lt $k ] && k=$(($3 / 480))
    [ $k -lt 1 ] && k=1
    convert "$WORK/shots/$1-screen.png" -crop "$((640 * k))x$((480 * k))+$((($2 - 640 * k) / 2))+$((($3 - 480 * k) / 2))" \
        +repage "$WORK/shots/$1.png" || fail "cannot crop screenshot $1"
    SHOT="$WORK/shots/$1.png"
}
same() {
    [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]
}

# Starts the game with the arguments (at whole scales, so that every shot
# holds the whole picture) and waits for its window, drawn and focused; sets
# PID, WID. Its frame count tells when a key was read.
start_game() {
    start_program "$LOG" "$WORK/run/game" --frame-stats --integer-scale "$@"
    case " $* " in
    *" --replay "*) wait_window_running "$TITLE" ;;
    *) wait_window "$TITLE" ;;
    esac
}

# Waits until the picture stands still (no frame runs, or the playback is
# paused or over); sets SHOT to a screenshot of it. $1 names it.
stands() {
    still 1000
    shot "$1"
}

# From the title to a match of four: player 1 on the keyboard, the other three
# computers, on the first map; the match runs.
into_match() {
    press Return "the player count"
    press Down
    press Down
    press Return "the player kinds"
    press Down
    for row in 2 3 4; do
        press Right "row $row a computer"
        [ $row -lt 4 ] && press Down
    done
    press Return "the map select"
    press Return "the match"
    frames 5
}

# Player 1 steers: each arrow held for 20 frames (Right with Enter, to dash).
steer() {
    for key in Down Right Up Right Down Left Down; do
        e2e_keep_focus
        xdotool keydown "$key"
        [ "$key" = Right ] && xdotool keydown Return
        "$XPICTURE" changes 20 "$(($(seconds 60) * 1000))"
        ok=$?
        xdotool keyup "$key" Return
        [ $ok = 0 ] || fail "the match stood still while $key was held"
    done
}

# Focus to another window: the game runs no frame and its last one stays.
other_window() {
    OTHER_WID=$(xdotool search --classname replay-other 2>/dev/null | head -n 1)
    [ -n "$OTHER_WID" ]
}
other_focused() {
    timeout 10 xdotool windowfocus --sync "$OTHER_WID" >/dev/null 2>&1
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$OTHER_WID" ]
}
freeze() {
    xlogo -name replay-other -geometry 100x100+0+0 >/dev/null 2>&1 &
    OTHER=$!
    E2E_KILL=$OTHER
    wait_for 30 "the other window" other_window
    wait_for 30 "the focus on the other window" other_focused
    # The game's window title stays as it is: keys now go to the other one.
    E2E_TITLE=""
    stands "$1"
}

unfreeze() {
    kill "$OTHER" 2>/dev/null
    wait "$OTHER" 2>/dev/null
    E2E_KILL=""
}

# Waits for the playback's line that the replay ended, and for its last
# picture to stand; sets SHOT to a screenshot of it.
replay_over() {
    grep -q "differs from the recording" "$LOG" && fail "$1: $(cat "$LOG")"
    grep -q "the replay ended after" "$LOG"
}
wait_replay_end() {
    wait_for 120 "the end of the replay ($1)" replay_over "$1"
    stands "$1"
}

# Plays the replay back and waits for its last frame, which must equal $2.
play_back_to_end() {
    start_game --replay "$1"
    frames 5
    wait_replay_end "$3-end"
    last=$SHOT
    same "$last" "$2" || fail "$3: the last frame played back differs from the screen recorded ($last, $2)"
}

# --- A match recorded with --record, ended by SIGTERM.
RECORDED="$WORK/kept.replay"
start_game --record "$RECORDED"
into_match
steer
frames 180
steer
freeze first-frozen
FIRST_END=$SHOT
kill -TERM "$PID"
wait_exit 30 "the recorded game on SIGTERM"
unfreeze
[ "$STATUS" -eq 0 ] || fail "the recorded game ended with $STATUS on SIGTERM"
[ -s "$RECORDED" ] || fail "SIGTERM left no replay"
[ -e "$RECORDED.part" ] && fail "SIGTERM left the temporary file"
[ -e "$XDG_DATA_HOME/trail-arena/last-match.replay" ] && fail "--record also wrote last-match.replay"

# Played back: pause, one step, on to the end; Escape ends the game with 0.
start_game --replay "$RECORDED"
frames 5
tap space "the pause"
stands first-paused
paused=$SHOT
"$XPICTURE" changes 1 1500 && fail "Space did not pause the playback (the picture still changes)"
shot first-paused-later
same "$paused" "$SHOT" || fail "Space did not pause the playback"
press Right "one step while paused"
stands first-stepped
same "$paused" "$SHOT" && fail "Right did not step a frame while paused"
press space "the playback going on"
frames 5
wait_replay_end first-end
last=$SHOT
same "$last" "$FIRST_END" || fail "the last frame played back differs from the screen recorded ($last)"
hold Escape "the playback to end on Escape" e2e_ended
wait_exit 30 "the playback after Escape"
[ "$STATUS" -eq 0 ] || fail "Escape ended the playback with $STATUS"

# --- The default: last-match.replay in the data folder, ended by a close.
start_game
into_match
steer
freeze second-frozen
SECOND_END=$SHOT
"$XCLOSE" "$TITLE" >/dev/null || fail "no close request sent"
wait_exit 30 "the game on a close request"
unfreeze
[ "$STATUS" -eq 0 ] || fail "the game ended with $STATUS on a close request"
KEPT="$XDG_DATA_HOME/trail-arena/last-match.replay"
[ -s "$KEPT" ] || fail "no last-match.replay in $XDG_DATA_HOME/trail-arena/"
play_back_to_end "$KEPT" "$SECOND_END" second
"$XCLOSE" "$TITLE" >/dev/null || fail "no close request sent to the playback"
wait_exit 30 "the playback on a close request"

# --- A data folder others may write in: one line at start, the game plays
# on, and keeps no match there.
SHARED="$WORK/shared-home"
mkdir -p "$SHARED/trail-arena" && chmod 777 "$SHARED/trail-arena" || fail "no shared data folder"
OWN_DATA_HOME=$XDG_DATA_HOME
XDG_DATA_HOME=$SHARED
start_game
XDG_DATA_HOME=$OWN_DATA_HOME
into_match
frames 30
"$XCLOSE" "$TITLE" >/dev/null || fail "no close request sent"
wait_exit 30 "the game with a shared data folder on a close request"
[ "$STATUS" -eq 0 ] || fail "the game with a shared data folder ended with $STATUS"
warning="game: matches cannot be kept: $SHARED/trail-arena/last-match.replay: others may write in the folder"
[ "$(grep -c "matches cannot be kept" "$LOG")" -eq 1 ] || fail "not one warning about the shared data folder: $(cat "$LOG")"
grep -qxF "$warning" "$LOG" || fail "the warning is not '$warning': $(grep "cannot be kept" "$LOG")"
[ -e "$SHARED/trail-arena/last-match.replay" ] && fail "a match was kept in a folder others may write in"
[ -e "$SHARED/trail-arena/last-match.replay.part" ] && fail "a match was written in a folder others may write in"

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
    timeout "$(seconds 30)" "$WORK/run/game" --replay "$WORK/$file" >"$WORK/out.txt" 2>"$WORK/err.txt"
    status=$?
    [ $status -eq 2 ] || fail "$file: exit code $status, not 2"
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
