#!/bin/sh
# Two real games online, each in its own network namespace with its own
# Xvfb, linked through a bridge whose links add 40 ms +- 10 ms one way,
# reorder, duplicate and lose 2 % of the datagrams (netlab.sh): the host sets up a match of its player 1 and a
# NET seat through its screens, the joined machine waits and is taken in;
# keys are typed on both for MATCH_SECONDS (30 unless given; tools/online-soak
# runs 180); the match never goes out of step; Escape on the host ends it on
# both. A third machine whose data files differ is refused with a message on
# both sides. A match of a second session is ended by SIGTERM on both
# machines mid-match; every machine's replay of each match plays back to its
# end without a difference. Prints the rollback and frame figures of each machine.
# usage: sh online_two.sh <folder of the built programs> <scratch folder>
set -u
. "$(dirname "$0")/lib.sh"
. "$E2E_LIB_DIR/online/netlab.sh"
e2e_init online_two "$@"
lab_start 3 "$0" "$@"
lab_ready 3
# The figures line at the end of a match, after the program's prefix.
FIGURES="[^ ]*: [0-9]* frames, [0-9]* rollbacks"

# Machine I's replay of its last online match.
replay_of() { echo "$LAB_DIR/run$1/share/trail-arena/online-match.replay"; }
# Plays machine I's replay FILE back on its display to the end: no
# fingerprint may differ; at least 60 frames.
play_back() {
    out="$LAB_DIR/replay-$1-$3.out"
    DISPLAY=$(eval "echo \$LAB_DISPLAY_$1") XDG_DATA_HOME="$LAB_DIR/run$1/share" XDG_RUNTIME_DIR="$LAB_DIR/run$1/runtime" \
        SDL_AUDIODRIVER=dummy \
        "$LAB_DIR/run$1/game" --replay "$2" </dev/null >"$out" 2>"$out.err" &
    PID=$!
    LAB_PIDS="$LAB_PIDS $PID"
    wait_for 120 "machine $1's replay of $3 to end" grep -q "the replay ended after" "$out"
    grep -q "differs from the recording" "$out.err" && fail "machine $1's replay of $3: $(cat "$out.err")"
    frames=$(sed -n 's/.*the replay ended after \([0-9]*\) frames.*/\1/p' "$out")
    [ "${frames:-0}" -ge 60 ] || fail "machine $1's replay of $3 holds ${frames:-no} frames"
    echo "machine $1: its replay of $3 played to its end, $frames frames"
    kill -TERM "$PID"
    wait_exit 20 "the playback of machine $1's replay of $3"
}

lab_game 1 "$BIN" --host || fail "no host"
lab_use 1
wait_window "$TITLE"
# The host says where to join: its address on the lab's network, never loopback.
wait_for 10 "the host to say where to join" lab_log_has 1 "join at $HOST:47800"
lab_log_has 1 "join at.*127\.0\.0\.1" && fail "the host offers its loopback address"
import -display "$LAB_DISPLAY_1" -window "$(lab_window 1)" "$LAB_DIR/online_host_title.png" 2>/dev/null
lab_game 2 "$BIN" --join "$HOST" || fail "no joined game"
wait_for 30 "machine 2 to be taken in" lab_log_has 1 "machine 2 joined"
wait_for 10 "machine 2 to know it joined" lab_log_has 2 "joined the session as machine 2"
# The host knows the joined machine by the name its hello gave.
lab_log_has 1 "machine 2 joined from $(lab_address 2):[0-9]* - lab-machine-2" || fail "the host does not name machine 2"

# Another machine with other data files is refused, and both say why.
mkdir -p "$LAB_DIR/run3/runtime" "$LAB_DIR/run3/share" "$LAB_DIR/run3/pictures" && chmod 700 "$LAB_DIR/run3/runtime"
cp "$BIN/game" "$LAB_DIR/run3/" && cp -r "$BIN/data" "$LAB_DIR/run3/" || fail "no copy for machine 3"
printf 'x' >>"$LAB_DIR/run3/data/cursor.bmp"
lab_game 3 "$BIN" --join "$HOST" || fail "no third game"
wait_for 30 "machine 3 to be told it was refused" lab_log_has 3 "the host refused this machine: its data files differ"
wait_for 10 "the host to say it refused machine 3" lab_log_has 1 "refused the machine at $(lab_address 3)"
lab_use 3
wait_window "$TITLE"
hold Escape "the refused machine to end on Escape" e2e_ended
wait_exit 20 "the refused machine after Escape"
[ "$STATUS" = 2 ] || fail "a refused machine ends with exit code 2, not $STATUS"

# The joined machine's waiting screen (README's picture comes from here).
lab_use 2
wait_window "$TITLE"
import -display "$LAB_DISPLAY_2" -window "$(lab_window 2)" "$LAB_DIR/waiting.png" 2>/dev/null
# The host's screens: start, two players, player 2 a NET seat, map 0, go.
lab_use 1
for k in Return Return Down Right Right; do press $k "the host's screens"; done
import -display "$LAB_DISPLAY_1" -window "$(lab_window 1)" "$LAB_DIR/online_host_kinds.png" 2>/dev/null
# Before the first match the joined machine's waiting screen says the seat
# the host gives it, in the seat's colour: 2P, sky blue (seat 1).
wait_for 20 "the joined machine to show its seat before the match" lab_seat_shown 2 1 544x28+48+146
cp "$LAB_DIR/seat2.png" "$LAB_DIR/online_waiting.png"
press Return "the host's player kinds"
# The last Return starts the match: a short press, so that the first second
# of the round is still to be seen. Each machine marks its own figure: YOU in
# 2P's colour on the joined machine, in 1P's on the host (both looked at
# while the label is up).
lab_key 1 Return
lab_you_label 1 0 &
HOST_LABEL=$!
lab_you_label 2 1 || fail "the joined machine does not mark its own figure alone"
wait "$HOST_LABEL" || fail "the host does not mark its own figure alone"
wait_for 20 "the match to start on the host" lab_log_has 1 "match 1 starts as machine 1; seats 1P machine 1 2P machine 2"
wait_for 20 "the match to start on machine 2" lab_log_has 2 "match 1 starts as machine 2; seats 1P machine 1 2P machine 2"

# Both players play: an arrow now and then on each machine, for the match's time.
# The joined machine's match (README's picture) early in the match.
joined_picture() {
    [ "$1" = 20 ] && import -display "$LAB_DISPLAY_2" -window "$(lab_window 2)" "$LAB_DIR/joined.png" 2>/dev/null
    return 0
}
LAB_PLAY_CHECK=joined_picture lab_play "$SECONDS_OF_PLAY" 1 2

lab_use 1
press Escape "the end of the match on the host"
wait_for 20 "Escape on the host to end the match on machine 2" lab_log_has 2 "the host ended the match"
# The joined machine's waiting screen now shows the seat it played, in its colour.
lab_use 2
still 300
import -display "$LAB_DISPLAY_2" -window "$(lab_window 2)" "$LAB_DIR/online_waiting_seat.png" 2>/dev/null
wait_for 20 "the figures from the host" lab_log_has 1 "$FIGURES"
# The host's title comes back on start, under its items its own seat for
# the next match: 1P, orange (seat 0) alone (after the message's few seconds).
wait_for 20 "the host's title to show its own seat" lab_seat_shown 1 0 544x52+48+388
cp "$LAB_DIR/seat1.png" "$LAB_DIR/online_host_title_seat.png"
# Return opens the player count, the game goes on.
lab_use 1
press Return "the host's title after the match"
e2e_ended && fail "Return on the host's title after the match ended the game"
for i in 1 2; do lab_log_has $i "out of step" && fail "machine $i went out of step"; done
SAME=$(lab_same_pictures 1 2) || fail "the machines drew a confirmed frame differently"
[ "$SAME" -ge 1 ] || fail "no confirmed frame's picture to compare"

# Each machine's replay of the match ended by Escape is kept.
for i in 1 2; do
    wait_for 20 "machine $i's replay of match 1" lab_log_has $i "this machine's replay of the match"
    cp "$(replay_of $i)" "$LAB_DIR/match1-$i.replay" || fail "no replay of match 1 on machine $i"
done

lab_end 2 1

# A new session and its match, ended by SIGTERM on both machines mid-match:
# each keeps its replay of it, whole.
lab_game 1 "$BIN" --host || fail "no host for the second session"
lab_use 1
wait_window "$TITLE"
lab_game 2 "$BIN" --join "$HOST" || fail "no joined game for the second session"
wait_for 30 "machine 2 to be taken in again" lab_log_has 1 "machine 2 joined"
wait_for 10 "machine 2 to know it joined again" lab_log_has 2 "joined the session as machine 2"
lab_use 2
wait_window "$TITLE"
lab_use 1
for k in Return Return Down Right Right Return Return; do press $k "the host's screens, second session"; done
wait_for 20 "the second session's match to start on the host" lab_log_has 1 "match 1 starts as machine 1; seats 1P machine 1 2P machine 2"
wait_for 20 "the second session's match to start on machine 2" lab_log_has 2 "match 1 starts as machine 2"
n=0
while [ "$n" -lt 12 ]; do
    n=$((n + 1))
    for i in 1 2; do
        case $(( (n * 5 + i) % 4 )) in 0) k=Left ;; 1) k=Up ;; 2) k=Right ;; *) k=Down ;; esac
        lab_key $i $k
    done
done
lab_end 2 1
for i in 1 2; do
    r=$(replay_of $i)
    [ -e "$r.part" ] && fail "SIGTERM left machine $i's temporary replay"
    cmp -s "$r" "$LAB_DIR/match1-$i.replay" && fail "SIGTERM mid-match did not keep machine $i's replay of the second session's match"
    play_back $i "$r" "the match ended by SIGTERM"
    play_back $i "$LAB_DIR/match1-$i.replay" "the match ended by Escape"
done
for i in 1 2; do
    echo "machine $i: $(grep "^$FIGURES" "$LAB_DIR/run$i/game.log" | tail -1)"
    echo "machine $i: $(grep '^frame-stats' "$LAB_DIR/run$i/game.log" | tail -1)"
done
echo "online_two: passed ($SAME pictures of confirmed frames identical; $SECONDS_OF_PLAY s at $DELAY ms +- $JITTER, $LOSS % loss, $DUP % duplicated, $ORDER_NOTE)"
