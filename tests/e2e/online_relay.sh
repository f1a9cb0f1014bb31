#!/bin/sh
# Three real games online over links of 40 ms +- 10 ms one way with 2 % loss,
# with UDP dropped between the two machines that join (nftables in their
# namespaces, as a closed firewall port): the host says it relays between
# machines 2 and 3, and they say their packets go through the host; a match
# of three players runs with nothing out of step and the same pictures of
# confirmed frames on every machine; Escape on the host ends it for all, and
# each machine's rollback figures of the relayed match go to the log; then
# the way between them opens and they link directly.
# usage: sh online_relay.sh <folder of the built programs> <scratch folder>
set -u
. "$(dirname "$0")/lib.sh"
. "$E2E_LIB_DIR/online/netlab.sh"
e2e_init online_relay "$@"
lab_start 3 "$0" "$@"
lab_ready 3

# block I J: machine I drops every UDP datagram to or from machine J.
block() {
    ip netns exec "${LAB}m$1" nft -f - <<NFT
table inet ${LAB}block {
    chain out {
        type filter hook output priority 0;
        ip daddr $(lab_address "$2") meta l4proto udp drop
    }
    chain in {
        type filter hook input priority 0;
        ip saddr $(lab_address "$2") meta l4proto udp drop
    }
}
NFT
}
unblock() { ip netns exec "${LAB}m$1" nft delete table inet "${LAB}block"; }
block 2 3 || fail "cannot block machine 3 on machine 2"
block 3 2 || fail "cannot block machine 2 on machine 3"
ip netns exec "${LAB}m2" ping -c 1 -W 1 "$(lab_address 3)" >/dev/null 2>&1 ||
    fail "the block is for UDP only: machines 2 and 3 still reach each other"

lab_game 1 "$BIN" --host || fail "no host"
lab_use 1
wait_window "$TITLE"
lab_join 2 3
wait_for 20 "the host to relay between machines 2 and 3" \
    lab_log_has 1 "machines 2 and 3 have no link of their own: this machine relays between them"
wait_for 10 "machine 2 to go through the host" lab_log_has 2 "no link to machine 3: its packets go through the host"
wait_for 10 "machine 3 to go through the host" lab_log_has 3 "no link to machine 2: its packets go through the host"

# Start, three players, then 2P and 3P each two steps right (computer, NET).
lab_use 1
for k in Return Down Return Down Right Right Down Right Right Return Return; do
    press $k "the host's screens"
done
SEATS="seats 1P machine 1 2P machine 2 3P machine 3"
for i in 1 2 3; do
    wait_for 20 "the match to start on machine $i" lab_log_has $i "match 1 starts as machine $i; $SEATS"
done

lab_play "$SECONDS_OF_PLAY" 1 2 3

lab_use 1
press Escape "the end of the match on the host"
for i in 2 3; do
    wait_for 20 "Escape on the host to end the match on machine $i" lab_log_has $i "the host ended the match"
done
DEPTHS=""
for i in 1 2 3; do
    wait_for 20 "the figures from machine $i" lab_log_has $i "online: [0-9]* frames"
    lab_log_has $i "out of step" && fail "machine $i went out of step"
    # The match ran, not stood waiting for inputs that never came.
    frames=$(sed -n 's/^online: \([0-9]*\) frames.*/\1/p' "$LAB_DIR/run$i/game.log" | head -1)
    [ "$frames" -ge $((SECONDS_OF_PLAY * 40)) ] || fail "machine $i ran $frames frames in $SECONDS_OF_PLAY s"
    DEPTHS="$DEPTHS $(sed -n 's/^online: .* p99 \([0-9]*\) .*/\1/p' "$LAB_DIR/run$i/game.log" | head -1)"
done
SAME=$(lab_same_pictures 1 2 3) || fail "the machines drew a confirmed frame differently"
[ "$SAME" -ge 1 ] || fail "no confirmed frame's picture to compare"
unblock 2 && unblock 3 || fail "cannot open the way between machines 2 and 3"
wait_for 20 "machines 2 and 3 to link directly" lab_log_has 1 "machines 2 and 3 link directly again"
for i in 2 3; do
    wait_for 10 "machine $i to link directly" lab_log_has $i "linked to machine $((5 - i)) directly again"
done
lab_end 3 2 1
for i in 1 2 3; do
    echo "machine $i: $(grep '^online: [0-9]* frames' "$LAB_DIR/run$i/game.log" | head -1)"
    echo "machine $i: $(grep '^frame-stats' "$LAB_DIR/run$i/game.log" | tail -1)"
done
echo "online_relay: passed (rollback depth p99 on machines 1 to 3:$DEPTHS; $SAME pictures of confirmed frames identical; $SECONDS_OF_PLAY s at $DELAY ms +- $JITTER, $LOSS % loss, machines 2 and 3 through the host)"
