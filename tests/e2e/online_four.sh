#!/bin/sh
# Four real games online, each in its own network namespace with its own
# Xvfb, over links of 40 ms +- 10 ms one way with 2 % loss: the host plays
# 1P and gives 2P, 3P and 4P to the machines that joined, in the order they
# joined; a fifth machine is refused (the session is full); keys are typed on
# every machine; halfway through MATCH_SECONDS (30 unless given) machine 4
# is killed, and from a frame the host announces the computer plays its seat
# on every other machine while the match goes on; nothing goes out of step;
# Escape on the host ends the match for all.
# usage: sh online_four.sh <folder of the built programs> <scratch folder>
set -u
BIN=$1
WORK=$2
HERE=$(cd "$(dirname "$0")" && pwd)
export LC_ALL=C.UTF-8
SECONDS_OF_PLAY=${MATCH_SECONDS:-30}
DELAY=${ONLINE_DELAY_MS:-40}
JITTER=${ONLINE_JITTER_MS:-10}
LOSS=${ONLINE_LOSS_PERCENT:-2}
. "$HERE/online/netlab.sh"

fail() {
    echo "online_four: FAIL: $*" >&2
    lab_dump_logs
    exit 1
}
trap lab_cleanup EXIT
trap 'exit 1' INT TERM

lab_usable || { echo "online_four: skipped"; exit 77; }
rm -rf "$WORK"
mkdir -p "$WORK" || fail "no scratch folder"
LAB_DIR=$(cd "$WORK" && pwd)

lab_network 5 "$DELAY" "$JITTER" "$LOSS" || fail "cannot build the network"
for i in 1 2 3 4 5; do lab_display $i || fail "no display $i"; done
HOST=$(lab_address 1)

lab_game 1 "$BIN" --host || fail "no host"
wait_for 30 lab_window 1 || fail "no host window"
for i in 2 3 4; do
    lab_game $i "$BIN" --join "$HOST" || fail "no game $i"
    wait_for 30 lab_log_has 1 "machine $i joined" || fail "machine $i was not taken in"
    wait_for 10 lab_log_has $i "joined the session as machine $i" || fail "machine $i does not know it joined"
done
lab_game 5 "$BIN" --join "$HOST" || fail "no fifth game"
wait_for 30 lab_log_has 5 "the host refused this machine: the session is full" || fail "a fifth machine was not refused"
wait_for 30 lab_window 5 && lab_key 5 Escape
wait_for 20 sh -c "! kill -0 $GAME_5" || fail "the refused machine did not end on Escape"

shot=0
key_and_change() { # machine key: presses it and waits for the screen to change
    shot=$((shot + 1))
    eval "display=\$LAB_DISPLAY_$1"
    lab_shot "$1" "$LAB_DIR/before$shot.png" || return 1
    lab_key "$1" "$2" || return 1
    wait_for 10 sh -c "import -display $display -window root $LAB_DIR/after$shot.png &&
        [ \"\$(compare -metric AE $LAB_DIR/after$shot.png $LAB_DIR/before$shot.png null: 2>&1 | cut -d' ' -f1)\" != 0 ]"
}
wait_for 30 sh -c "import -display $LAB_DISPLAY_1 -window root $LAB_DIR/title.png && [ \"\$(compare -metric AE $LAB_DIR/title.png xc:black null: 2>&1 | cut -d' ' -f1)\" != 0 ]"
# Start, four players, then 2P, 3P and 4P each two steps right (computer, NET).
for k in Return Down Down Return Down Right Right Down Right Right Down Right Right Return; do
    key_and_change 1 $k || fail "the host's screen did not answer $k"
done
lab_key 1 Return
SEATS="seats 1P machine 1 2P machine 2 3P machine 3 4P machine 4"
for i in 1 2 3 4; do
    wait_for 20 lab_log_has $i "match 1 starts as machine $i; $SEATS" || fail "the match did not start on machine $i"
done

play() { # seconds machines...: an arrow now and then on each machine
    until_time=$(( $(date +%s) + $1 ))
    shift
    n=0
    while [ "$(date +%s)" -lt "$until_time" ] && [ "$n" -lt 2000 ]; do
        n=$((n + 1))
        for i in "$@"; do
            case $(( (n * 7 + i * 3) % 4 )) in 0) k=Left ;; 1) k=Up ;; 2) k=Right ;; *) k=Down ;; esac
            lab_key $i $k
            eval "pid=\$GAME_$i"
            kill -0 "$pid" || fail "machine $i ended during the match"
        done
        for i in 1 2 3 4; do lab_log_has $i "out of step" && fail "machine $i went out of step"; done
    done
}
play $((SECONDS_OF_PLAY / 2)) 1 2 3 4
kill -9 "$GAME_4"
for i in 1 2 3; do
    wait_for 20 lab_log_has $i "the computer plays the seat of machine 4 from frame" ||
        fail "machine $i did not hand machine 4's seat to the computer"
done
FROM=$(sed -n 's/.*seat of machine 4 from frame \([0-9]*\).*/\1/p' "$LAB_DIR/run1/game.log" | head -1)
for i in 2 3; do
    lab_log_has $i "seat of machine 4 from frame $FROM\$" || fail "machine $i took another frame than the host's $FROM"
done
play $((SECONDS_OF_PLAY - SECONDS_OF_PLAY / 2)) 1 2 3

lab_key 1 Escape
for i in 2 3; do
    wait_for 20 lab_log_has $i "the host ended the match" || fail "Escape on the host did not end the match on machine $i"
done
wait_for 20 lab_log_has 1 "online: [0-9]* frames" || fail "no figures from the host"
for i in 1 2 3; do lab_log_has $i "out of step" && fail "machine $i went out of step"; done
FRAMES=$(sed -n 's/^online: \([0-9]*\) frames.*/\1/p' "$LAB_DIR/run1/game.log" | head -1)
[ "$FRAMES" -gt $((FROM + 120)) ] || fail "the match did not go on after machine 4 left ($FRAMES frames, left at $FROM)"
SAME=$(lab_same_pictures 1 2 3) || fail "the machines drew a confirmed frame differently"
[ "$SAME" -ge 1 ] || fail "no confirmed frame's picture to compare"
kill -TERM "$GAME_3" "$GAME_2" "$GAME_1"
for i in 1 2 3; do
    eval "pid=\$GAME_$i"
    wait_for 20 sh -c "! kill -0 $pid" || fail "machine $i did not end on SIGTERM"
done
for i in 1 2 3; do
    echo "machine $i: $(grep '^online: [0-9]* frames' "$LAB_DIR/run$i/game.log" | head -1)"
    echo "machine $i: $(grep '^frame-stats' "$LAB_DIR/run$i/game.log" | tail -1)"
done
echo "online_four: passed ($SAME pictures of confirmed frames identical; $SECONDS_OF_PLAY s at $DELAY ms +- $JITTER, $LOSS % loss; machine 4 left at frame $FROM)"
