#!/bin/sh
# Online play over IPv6 alone: two machines of the network lab whose links
# carry no IPv4 at all (a unique local IPv6 address each; 40 ms +- 10 ms one
# way, reordering, duplicates and 2 % loss unless the ONLINE_ variables say
# otherwise). The host says where to join at its IPv6 address; --join
# [ADDRESS]:PORT is taken in and a match of MATCH_SECONDS (20 unless given)
# runs with identical pictures on both machines; then, started again, the
# joiner joins by a name that resolves to the host's IPv6 address alone, and
# from the find-a-game screen, where the host is found at its IPv6 address
# and the address typed joins.
# Prints the join times and each machine's rollback figures.
# usage: sh online_ipv6.sh <folder of the built programs> <scratch folder>
set -u
. "$(dirname "$0")/lib.sh"
. "$E2E_LIB_DIR/online/netlab.sh"
e2e_init online_ipv6 "$@"
lab_start 2 "$0" "$@"
LAB_FAMILY=6
MATCH_SECONDS=${MATCH_SECONDS:-20}
lab_ready 2
FIGURES="[^ ]*: [0-9]* frames, [0-9]* rollbacks"
NAME="arena-host.lab"

for i in 1 2; do
    [ -z "$(ip -n "${LAB}m$i" -4 addr show dev eth0)" ] || fail "machine $i's link has an IPv4 address"
done
lab_hosts 2 "$NAME" "$HOST" || fail "cannot name the host on machine 2"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# join ADDRESS: machine 2 joins the host at ADDRESS; JOIN_MS says how long it took.
join() {
    started=$(now_ms)
    lab_game 2 "$BIN" --join "$1" || fail "no joined game for $1"
    wait_for 30 "machine 2 to join at $1" lab_log_has 2 "joined the session as machine 2"
    JOIN_MS=$(($(now_ms) - started))
}

lab_game 1 "$BIN" --host || fail "no host"
lab_use 1
wait_window "$TITLE"
wait_for 10 "the host to say where to join over IPv6" lab_log_has 1 "join at.*\[$HOST\]:47800"
lab_log_has 1 "join at.*fe80" && fail "the host offers a link-local address beside its own"
lab_log_has 1 "IPv6 cannot be used" && fail "the host has no IPv6: $(grep "IPv6 cannot" "$LAB_DIR/run1/game.log")"

join "[$HOST]:47800"
JOIN_LITERAL=$JOIN_MS
wait_for 10 "the host to take machine 2 in from its IPv6 address" lab_log_has 1 "machine 2 joined from \[$(lab_address 2)\]:"
lab_use 2
wait_window "$TITLE"

# The host's screens: start, two players, player 2 a NET seat, map 0, go.
lab_use 1
for k in Return Return Down Right Right Return Return; do press $k "the host's screens"; done
wait_for 20 "the match to start on the host" lab_log_has 1 "match 1 starts as machine 1; seats 1P machine 1 2P machine 2"
wait_for 20 "the match to start on machine 2" lab_log_has 2 "match 1 starts as machine 2; seats 1P machine 1 2P machine 2"
lab_play "$SECONDS_OF_PLAY" 1 2
lab_use 1
press Escape "the end of the match on the host"
wait_for 20 "Escape on the host to end the match on machine 2" lab_log_has 2 "the host ended the match"
wait_for 20 "the figures from the host" lab_log_has 1 "$FIGURES"
for i in 1 2; do lab_log_has $i "out of step" && fail "machine $i went out of step"; done
SAME=$(lab_same_pictures 1 2) || fail "the machines drew a confirmed frame differently"
[ "$SAME" -ge 1 ] || fail "no confirmed frame's picture to compare"
for i in 1 2; do
    echo "machine $i: $(grep "^$FIGURES" "$LAB_DIR/run$i/game.log" | tail -1)"
done

# The joiner again, by a name that has the host's IPv6 address alone.
kill -TERM "$GAME_2"
lab_use 2
wait_exit 20 "machine 2 on SIGTERM"
wait_for 20 "the host to see machine 2 leave" lab_log_has 1 "machine 2 left"
join "$NAME"
JOIN_NAME=$JOIN_MS
lab_log_has 2 "cannot join" && fail "machine 2: $(grep "cannot join" "$LAB_DIR/run2/game.log")"

# The find-a-game screen (--join alone): the recent addresses (the IPv6
# address and the name) are asked over IPv6 and the host is listed at its
# IPv6 address; the address typed joins.
kill -TERM "$GAME_2"
lab_use 2
wait_exit 20 "machine 2 on SIGTERM again"
lab_game 2 "$BIN" --join || fail "no game to find a host"
lab_use 2
wait_window "$TITLE"
wait_for 10 "the host to be found at its IPv6 address" lab_log_has 2 "found a host at \[$HOST\]:47800"
lab_type "[$HOST]:47800"
lab_tap Return
wait_for 30 "the IPv6 address typed to join" lab_log_has 2 "joined the session as machine 2"
lab_end 2 1
echo "online_ipv6: passed (joined at [$HOST]:47800 in $JOIN_LITERAL ms and as $NAME in $JOIN_NAME ms, found and typed on the find-a-game screen; $SAME pictures of confirmed frames identical; $SECONDS_OF_PLAY s at $DELAY ms +- $JITTER, $LOSS % loss, $DUP % duplicated, $ORDER_NOTE)"
