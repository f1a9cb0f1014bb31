#!/bin/sh
# A window switch in an online match: two real games in the network lab
# (netlab.sh: 40 ms +- 10 ms one way, loss, reordering); during the match
# another window on the host's display takes the focus for AWAY_SECONDS (10
# unless given), then one on the joined machine's. The machine that looks
# away keeps running frames and drawing its match, the other one's player
# plays on; nobody leaves, nothing goes out of step, and once both are back
# the match goes on until Escape on the host, with the pictures of confirmed
# frames the same on both machines.
# usage: sh online_window_switch.sh <folder of the built programs> <scratch folder>
set -u
. "$(dirname "$0")/lib.sh"
. "$E2E_LIB_DIR/online/netlab.sh"
e2e_init online_window_switch "$@"
lab_start 2 "$0" "$@"
command -v xmessage >/dev/null 2>&1 || skip "needs xmessage (x11-utils) for the other window"
lab_ready 2
AWAY=${AWAY_SECONDS:-10}
# The figures line at the end of a match, after the program's prefix.
FIGURES="[^ ]*: [0-9]* frames, [0-9]* rollbacks"
# What a session that broke says, on either side.
BROKEN="host left|machine [0-9] left|that left are missing|out of step|plays the seat of machine|session is over"

lab_game 1 "$BIN" --host || fail "no host"
lab_use 1
wait_window "$TITLE"
lab_join 2
lab_use 2
wait_window "$TITLE"
# The host's screens: start, two players, player 2 a NET seat, map 0, go.
lab_use 1
for k in Return Return Down Right Right Return Return; do press $k "the host's screens"; done
for i in 1 2; do
    wait_for 20 "the match to start on machine $i" lab_log_has $i "match 1 starts as machine $i; seats 1P machine 1 2P machine 2"
done

broken() { grep -Eq -- "$BROKEN" "$LAB_DIR/run1/game.log" "$LAB_DIR/run2/game.log"; }
check_session() { # [ROUND]: both games running, the session whole
    kill -0 "$GAME_1" && kill -0 "$GAME_2" || fail "a game ended during the match"
    if broken; then fail "the session broke: $(grep -Eh -- "$BROKEN" "$LAB_DIR"/run*/game.log | head -3)"; fi
}
LAB_PLAY_CHECK=check_session


frame_count() { # I VARIABLE: machine I's frames so far (asked with SIGUSR1) into VARIABLE
    eval "pid=\$GAME_$1"
    frames_run "$pid" "$LAB_DIR/run$1/game.log" 0 || fail "no frame count from machine $1"
    eval "$2=\$(last_frames \"\$LAB_DIR/run$1/game.log\")"
}

OTHER=""
OTHER_WID=""
# The other window: xmessage names itself after its title (an X toolkit
# program tells no process id).
other_window() {
    OTHER_WID=$(xdotool search --onlyvisible --name "^other window $LAB\$" 2>/dev/null | head -1) && [ -n "$OTHER_WID" ]
}
other_focused() {
    xdotool windowfocus --sync "$OTHER_WID" >/dev/null 2>&1 || return 1
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$OTHER_WID" ]
}

# away I J: another window on machine I's display has the focus for AWAY
# seconds while J's player plays; I runs frames and draws its match all along.
away() {
    eval "display=\$LAB_DISPLAY_$1 pid_i=\$GAME_$1 pid_j=\$GAME_$2"
    frame_count "$1" from_i
    frame_count "$2" from_j
    DISPLAY=$display
    export DISPLAY
    xmessage -title "other window $LAB" -geometry 240x60+0+0 "another window" >/dev/null 2>&1 &
    OTHER=$!
    LAB_PIDS="$LAB_PIDS $OTHER"
    wait_for 20 "the other window on machine $1" other_window
    wait_for 20 "the focus on the other window on machine $1" other_focused
    wait_for 5 "the game window on machine $1 to lose the focus" lab_away_from "$pid_i"
    note "machine $1 is not the active window for $AWAY s"
    lab_play "$AWAY" "$2"
    # The other window kept the focus the whole time, and the game drew on.
    DISPLAY=$display
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$OTHER_WID" ] ||
        fail "machine $1's other window lost the focus before the time was up"
    "$XPICTURE" changes 10 "$(($(seconds 10) * 1000))" >/dev/null ||
        fail "machine $1 stopped drawing its match while it was not the active window"
    # Both ran frames: more than half of the time's 60 a second.
    frames_run "$pid_i" "$LAB_DIR/run$1/game.log" $((from_i + AWAY * 30)) ||
        fail "machine $1 ran $(($(last_frames "$LAB_DIR/run$1/game.log") - from_i)) frames in $AWAY s away"
    frames_run "$pid_j" "$LAB_DIR/run$2/game.log" $((from_j + AWAY * 30)) ||
        fail "machine $2 ran $(($(last_frames "$LAB_DIR/run$2/game.log") - from_j)) frames while machine $1 was away"
    note "machine $1 ran $(($(last_frames "$LAB_DIR/run$1/game.log") - from_i)) frames away," \
        "machine $2 $(($(last_frames "$LAB_DIR/run$2/game.log") - from_j))"
    check_session
    kill "$OTHER" 2>/dev/null
    wait "$OTHER" 2>/dev/null
    # Back to the game: its window gets the focus again.
    lab_use "$1"
    wait_for 30 "the focus back on machine $1's game" e2e_focused "$TITLE"
}

# Whether the focus is on none of process $1's windows.
lab_away_from() {
    focus=$(xdotool getwindowfocus 2>/dev/null) || return 1
    for w in $(xdotool search --pid "$1" 2>/dev/null); do [ "$w" = "$focus" ] && return 1; done
    return 0
}

lab_play 3 1 2
away 1 2
lab_play 3 1 2
away 2 1
lab_play 3 1 2

lab_use 1
press Escape "the end of the match on the host"
wait_for 20 "Escape on the host to end the match on machine 2" lab_log_has 2 "the host ended the match"
wait_for 20 "the figures from the host" lab_log_has 1 "$FIGURES"
broken && fail "the session broke: $(grep -Eh -- "$BROKEN" "$LAB_DIR"/run*/game.log | head -3)"
SAME=$(lab_same_pictures 1 2) || fail "the machines drew a confirmed frame differently"
[ "$SAME" -ge 1 ] || fail "no confirmed frame's picture to compare"
lab_end 2 1
for i in 1 2; do echo "machine $i: $(grep "^$FIGURES" "$LAB_DIR/run$i/game.log" | tail -1)"; done
echo "online_window_switch: passed ($AWAY s away on each machine; $SAME pictures of confirmed frames identical; $DELAY ms +- $JITTER, $LOSS % loss, $ORDER_NOTE)"
