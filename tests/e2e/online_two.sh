#!/bin/sh
# Two real games online, each in its own network namespace with its own
# Xvfb, linked through a bridge whose links add 40 ms +- 10 ms one way and
# lose 2 % of the datagrams: the host sets up a match of its player 1 and a
# NET seat through its screens, the joined machine waits and is taken in;
# keys are typed on both for MATCH_SECONDS (30 unless given; tools/online-soak
# runs 180); the match never goes out of step; Escape on the host ends it on
# both. A third machine whose data files differ is refused with a message on
# both sides. Prints the rollback and frame figures of each machine.
# usage: sh online_two.sh <folder of the built programs> <scratch folder>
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
    echo "online_two: FAIL: $*" >&2
    lab_dump_logs
    exit 1
}
trap lab_cleanup EXIT
trap 'exit 1' INT TERM

lab_usable || { echo "online_two: skipped"; exit 77; }
rm -rf "$WORK"
mkdir -p "$WORK" || fail "no scratch folder"
LAB_DIR=$(cd "$WORK" && pwd)

lab_network 3 "$DELAY" "$JITTER" "$LOSS" || fail "cannot build the network"
for i in 1 2 3; do lab_display $i || fail "no display $i"; done
HOST=$(lab_address 1)

lab_game 1 "$BIN" --host || fail "no host"
wait_for 30 lab_window 1 || fail "no host window"
lab_game 2 "$BIN" --join "$HOST" || fail "no joined game"
wait_for 30 lab_log_has 1 "machine 2 joined" || fail "machine 2 was not taken in"
wait_for 10 lab_log_has 2 "joined the session as machine 2" || fail "machine 2 does not know it joined"

# Another machine with other data files is refused, and both say why.
mkdir -p "$LAB_DIR/run3/runtime" "$LAB_DIR/run3/share" "$LAB_DIR/run3/pictures" && chmod 700 "$LAB_DIR/run3/runtime"
cp "$BIN/game" "$LAB_DIR/run3/" && cp -r "$BIN/data" "$LAB_DIR/run3/" || fail "no copy for machine 3"
printf 'x' >>"$LAB_DIR/run3/data/cursor.bmp"
lab_game 3 "$BIN" --join "$HOST" || fail "no third game"
wait_for 30 lab_log_has 3 "the host refused this machine: its data files differ" || fail "machine 3 not told it was refused"
wait_for 10 lab_log_has 1 "refused the machine at $(lab_address 3)" || fail "the host did not say it refused machine 3"
wait_for 30 lab_window 3 || fail "no window on machine 3"
lab_key 3 Escape
wait_for 20 sh -c "! kill -0 $GAME_3" || fail "refused machine still running after Escape"
wait "$GAME_3"
[ $? = 2 ] || fail "a refused machine ends with exit code 2"

# The host's screens: start, two players, player 2 a NET seat, map 0, go.
shot=0
key_and_change() { # machine key: presses it and waits for the screen to change
    shot=$((shot + 1))
    lab_shot "$1" "$LAB_DIR/before$shot.png" || return 1
    lab_key "$1" "$2" || return 1
    wait_for 10 sh -c "lab_changed() { import -display \"\$1\" -window root \"\$2\" 2>/dev/null &&
        [ \"\$(compare -metric AE \"\$2\" \"\$3\" null: 2>&1 | cut -d' ' -f1)\" != 0 ]; }; lab_changed $(eval echo \$LAB_DISPLAY_$1) $LAB_DIR/after$shot.png $LAB_DIR/before$shot.png"
}
wait_for 30 sh -c "import -display $LAB_DISPLAY_1 -window root $LAB_DIR/title.png && [ \"\$(compare -metric AE $LAB_DIR/title.png xc:black null: 2>&1 | cut -d' ' -f1)\" != 0 ]" 2>/dev/null
# The joined machine's waiting screen (README's picture comes from here).
import -display "$LAB_DISPLAY_2" -window "$(lab_window 2)" "$LAB_DIR/waiting.png" 2>/dev/null
for k in Return Return Down Right Right Return; do key_and_change 1 $k || fail "the host's screen did not answer $k"; done
lab_key 1 Return
wait_for 20 lab_log_has 1 "match 1 starts as machine 1; seats 1P machine 1 2P machine 2" || fail "the match did not start on the host"
wait_for 20 lab_log_has 2 "match 1 starts as machine 2; seats 1P machine 1 2P machine 2" || fail "the match did not start on machine 2"

# Both players play: an arrow now and then on each machine, for the match's time.
end=$(( $(date +%s) + SECONDS_OF_PLAY ))
n=0
while [ "$(date +%s)" -lt "$end" ] && [ "$n" -lt 2000 ]; do
    n=$((n + 1))
    for i in 1 2; do
        case $(( (n * 7 + i * 3) % 4 )) in 0) k=Left ;; 1) k=Up ;; 2) k=Right ;; *) k=Down ;; esac
        lab_key $i $k
    done
    kill -0 "$GAME_1" && kill -0 "$GAME_2" || fail "a game ended during the match"
    [ "$n" = 20 ] && import -display "$LAB_DISPLAY_2" -window "$(lab_window 2)" "$LAB_DIR/joined.png" 2>/dev/null
    if lab_log_has 1 "out of step" || lab_log_has 2 "out of step"; then fail "the match went out of step"; fi
done

lab_key 1 Escape
wait_for 20 lab_log_has 2 "the host ended the match" || fail "Escape on the host did not end the match on machine 2"
wait_for 20 lab_log_has 1 "online: [0-9]* frames" || fail "no figures from the host"
for i in 1 2; do lab_log_has $i "out of step" && fail "machine $i went out of step"; done
SAME=$(lab_same_pictures 1 2) || fail "the machines drew a confirmed frame differently"
[ "$SAME" -ge 1 ] || fail "no confirmed frame's picture to compare"
kill -TERM "$GAME_2" "$GAME_1"
for i in 1 2; do
    eval "pid=\$GAME_$i"
    wait_for 20 sh -c "! kill -0 $pid" || fail "machine $i did not end on SIGTERM"
done
for i in 1 2; do
    echo "machine $i: $(grep '^online: [0-9]* frames' "$LAB_DIR/run$i/game.log" | tail -1)"
    echo "machine $i: $(grep '^frame-stats' "$LAB_DIR/run$i/game.log" | tail -1)"
done
echo "online_two: passed ($SAME pictures of confirmed frames identical; $SECONDS_OF_PLAY s at $DELAY ms +- $JITTER, $LOSS % loss)"
