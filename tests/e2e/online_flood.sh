#!/bin/sh
# A stranger floods the host while players join: a fifth namespace with 20
# addresses of its own sends ENet connect commands from each (3 a second,
# each from a new port, never finished) and random datagrams, 20,000 a
# second (FLOOD_NOISE_PER_SECOND; 0: as fast as it can), about half of what
# the lab's links carry: they forward some 40,000 a second, and nothing at
# all once flooded past that (tests/e2e/tools/flood.py).
# Three real games join the host, each in
# the session within 2 s of asking (FLOOD_JOIN_MS, times E2E_SLOW); their
# match of four players runs under the flood with nothing out of step and
# the same pictures of confirmed frames everywhere. Links of 40 ms +- 10 ms
# one way with 2 % loss. Prints each join's time and what reached the host.
# usage: sh online_flood.sh <folder of the built programs> <scratch folder>
set -u
. "$(dirname "$0")/lib.sh"
. "$E2E_LIB_DIR/online/netlab.sh"
e2e_init online_flood "$@"
command -v python3 >/dev/null 2>&1 || skip "needs python3"
lab_start 4 "$0" "$@"

# The lab of lab_ready, with a fifth machine (the stranger) without a display.
TITLE="elサンプル"
SECONDS_OF_PLAY=${MATCH_SECONDS:-30}
DELAY=${ONLINE_DELAY_MS:-40} JITTER=${ONLINE_JITTER_MS:-10} LOSS=${ONLINE_LOSS_PERCENT:-2} DUP=${ONLINE_DUP_PERCENT:-1}
lab_network 5 "$DELAY" "$JITTER" "$LOSS" "$DUP" || fail "cannot build the network"
for i in 1 2 3 4; do lab_display $i || fail "no display $i"; done
HOST=$(lab_address 1)
i=101
while [ "$i" -le 120 ]; do
    ip -n "${LAB}m5" addr add "$LAB_SUBNET.$i/24" dev eth0 || fail "no address $i for the stranger"
    i=$((i + 1))
done
# What of the flood reaches the host's namespace.
ip netns exec "${LAB}m1" nft -f - <<NFT || fail "no counters on the host"
table inet ${LAB}count {
    chain in {
        type filter hook input priority 0;
        ip saddr $LAB_SUBNET.101-$LAB_SUBNET.120 udp dport 47800 counter
        ip saddr $LAB_SUBNET.5 udp dport 47800 counter
    }
}
NFT
counted() { # RULE: packets the host's rule RULE (1: connects, 2: noise) counted
    ip netns exec "${LAB}m1" nft list table inet "${LAB}count" |
        sed -n 's/.*counter packets \([0-9]*\).*/\1/p' | sed -n "${1}p"
}

lab_game 1 "$BIN" --host || fail "no host"
lab_use 1
wait_window "$TITLE"
FLOOD_SECONDS=$((SECONDS_OF_PLAY + 90))
ip netns exec "${LAB}m5" python3 "$E2E_LIB_DIR/tools/flood.py" "$HOST" 47800 "$LAB_SUBNET.101" 20 3 \
    "$FLOOD_SECONDS" "$(lab_address 5)" "${FLOOD_NOISE_PER_SECOND:-20000}" </dev/null >/dev/null 2>"$LAB_DIR/flood.log" &
LAB_PIDS="$LAB_PIDS $!"
flooding() { [ "$(counted 1)" -ge 100 ] && [ "$(counted 2)" -ge 1000 ]; }
wait_for 30 "the flood to reach the host" flooding

LIMIT_MS=$((${FLOOD_JOIN_MS:-2000} * E2E_SLOW))
JOINS=""
for i in 2 3 4; do
    asked=$(e2e_ms)
    lab_game $i "$BIN" --join "$HOST" || fail "no game $i"
    wait_for 30 "machine $i to join under the flood ($(counted 1) connects, $(counted 2) random datagrams so far)" lab_log_has $i "joined the session as machine $i"
    took=$(($(e2e_ms) - asked))
    JOINS="$JOINS $took"
    note "machine $i joined in $took ms under the flood ($(counted 1) connects, $(counted 2) random datagrams so far)"
    [ "$took" -le "$LIMIT_MS" ] || fail "machine $i took $took ms to join (more than $LIMIT_MS)"
    wait_for 10 "the host to take machine $i in" lab_log_has 1 "machine $i joined"
done

# Start, four players, then 2P, 3P and 4P each two steps right (computer, NET).
lab_use 1
for k in Return Down Down Return Down Right Right Down Right Right Down Right Right Return Return; do
    press $k "the host's screens"
done
SEATS="seats 1P machine 1 2P machine 2 3P machine 3 4P machine 4"
for i in 1 2 3 4; do
    wait_for 20 "the match to start on machine $i" lab_log_has $i "match 1 starts as machine $i; $SEATS"
done
lab_play "$SECONDS_OF_PLAY" 1 2 3 4
lab_use 1
press Escape "the end of the match on the host"
for i in 2 3 4; do
    wait_for 20 "Escape on the host to end the match on machine $i" lab_log_has $i "the host ended the match"
done
for i in 1 2 3 4; do
    wait_for 20 "the figures from machine $i" lab_log_has $i "online: [0-9]* frames"
    lab_log_has $i "out of step" && fail "machine $i went out of step"
done
SAME=$(lab_same_pictures 1 2 3 4) || fail "the machines drew a confirmed frame differently"
[ "$SAME" -ge 1 ] || fail "no confirmed frame's picture to compare"
CONNECTS=$(counted 1) NOISE=$(counted 2)
lab_end 4 3 2 1
for i in 1 2 3 4; do
    echo "machine $i: $(grep '^online: [0-9]* frames' "$LAB_DIR/run$i/game.log" | head -1)"
done
echo "online_flood: passed (joins in$JOINS ms; $CONNECTS connects and $NOISE random datagrams reached the host; $SAME pictures of confirmed frames identical; $SECONDS_OF_PLAY s at $DELAY ms +- $JITTER, $LOSS % loss)"
