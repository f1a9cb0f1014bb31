#!/bin/sh
# Four real games online, each in its own network namespace with its own
# Xvfb, over links of 40 ms +- 10 ms one way with 2 % loss that reorder and
# duplicate datagrams (netlab.sh): the host plays
# 1P and gives 2P, 3P and 4P to the machines that joined, in the order they
# joined; a fifth machine is refused (the session is full); keys are typed on
# every machine; halfway through MATCH_SECONDS (30 unless given) machine 4
# is killed, and from a frame the host announces the computer plays its seat
# on every other machine while the match goes on; nothing goes out of step;
# Escape on the host ends the match for all.
# usage: sh online_four.sh <folder of the built programs> <scratch folder>
set -u
. "$(dirname "$0")/lib.sh"
. "$E2E_LIB_DIR/online/netlab.sh"
e2e_init online_four "$@"
lab_start 5 "$0" "$@"
lab_ready 5
# The figures line at the end of a match, after the program's prefix.
FIGURES="[^ ]*: [0-9]* frames, [0-9]* rollbacks"

lab_game 1 "$BIN" --host || fail "no host"
lab_use 1
wait_window "$TITLE"
lab_join 2 3 4
lab_game 5 "$BIN" --join "$HOST" || fail "no fifth game"
wait_for 30 "a fifth machine to be refused" lab_log_has 5 "the host refused this machine: the session is full"
lab_use 5
wait_window "$TITLE"
hold Escape "the refused machine to end on Escape" e2e_ended
wait_exit 20 "the refused machine after Escape"

# Start, four players, then 2P, 3P and 4P each two steps right (computer, NET).
lab_use 1
for k in Return Down Down Return Down Right Right Down Right Right Down Right Right Return Return; do
    press $k "the host's screens"
done
SEATS="seats 1P machine 1 2P machine 2 3P machine 3 4P machine 4"
for i in 1 2 3 4; do
    wait_for 20 "the match to start on machine $i" lab_log_has $i "match 1 starts as machine $i; $SEATS"
done

lab_play $((SECONDS_OF_PLAY / 2)) 1 2 3 4
kill -9 "$GAME_4"
for i in 1 2 3; do
    wait_for 20 "machine $i to hand machine 4's seat to the computer" \
        lab_log_has $i "the computer plays the seat of machine 4 from frame"
done
FROM=$(sed -n 's/.*seat of machine 4 from frame \([0-9]*\).*/\1/p' "$LAB_DIR/run1/game.log" | head -1)
for i in 2 3; do
    lab_log_has $i "seat of machine 4 from frame $FROM\$" || fail "machine $i took another frame than the host's $FROM"
done
lab_play $((SECONDS_OF_PLAY - SECONDS_OF_PLAY / 2)) 1 2 3

lab_use 1
press Escape "the end of the match on the host"
for i in 2 3; do
    wait_for 20 "Escape on the host to end the match on machine $i" lab_log_has $i "the host ended the match"
done
wait_for 20 "the figures from the host" lab_log_has 1 "$FIGURES"
for i in 1 2 3; do lab_log_has $i "out of step" && fail "machine $i went out of step"; done
FRAMES=$(sed -n 's/^[^ ]*: \([0-9]*\) frames, [0-9]* rollbacks.*/\1/p' "$LAB_DIR/run1/game.log" | head -1)
[ "$FRAMES" -gt $((FROM + 120)) ] || fail "the match did not go on after machine 4 left ($FRAMES frames, left at $FROM)"
SAME=$(lab_same_pictures 1 2 3) || fail "the machines drew a confirmed frame differently"
[ "$SAME" -ge 1 ] || fail "no confirmed frame's picture to compare"
lab_end 3 2 1
for i in 1 2 3; do
    echo "machine $i: $(grep "^$FIGURES" "$LAB_DIR/run$i/game.log" | head -1)"
    echo "machine $i: $(grep '^frame-stats' "$LAB_DIR/run$i/game.log" | tail -1)"
done
echo "online_four: passed ($SAME pictures of confirmed frames identical; $SECONDS_OF_PLAY s at $DELAY ms +- $JITTER, $LOSS % loss, $ORDER_NOTE; machine 4 left at frame $FROM)"
