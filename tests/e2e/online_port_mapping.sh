#!/bin/sh
# The host behind a home router that forwards nothing by itself: three
# namespaces, home (the host, 192.168.47.10), the router (a real miniupnpd,
# UPnP IGD and NAT-PMP, over nftables: NAT from home to outside, nothing in
# from outside unless mapped) and outside (the joined machine, on the
# router's outside network, a public-looking range reached only over the
# lab's own veth pairs). The cases, each with a fresh host:
#   --no-port-mapping: nothing is asked, and the outside machine gets no answer
#   UPnP IGD: the host shows the outside address, the outside machine joins
#     through the mapped port, SIGTERM on the host removes the mapping
#   NAT-PMP alone (the router's UPnP off): the same, ended by closing the window
#   a router that allows no mapping: the host says so and what to forward
#   a router whose UPnP control never answers: SIGTERM ends the host after
#     its one-second bound, not the router's time-outs
# and, for UPnP IGD and NAT-PMP, the router side alone (port_mapping_probe):
# mapped, asked again as the lease renewal does, removed.
# Prints the time the router took to map the port, and how long the host
# took to end on SIGTERM while the router did not answer.
# usage: sh online_port_mapping.sh <folder of the built programs> <scratch folder>
set -u
. "$(dirname "$0")/lib.sh"
. "$E2E_LIB_DIR/online/netlab.sh"
e2e_init online_port_mapping "$@"
for tool in miniupnpd upnpc; do
    command -v "$tool" >/dev/null 2>&1 || skip "needs $tool (miniupnpd-nftables, miniupnpc)"
done
lab_start 2 "$0" "$@"
TITLE="elサンプル"

HOME_NET=192.168.47
OUT_NET=11.47.80
ROUTER=${LAB}h  # lab_cleanup ends its processes and removes it
HOST_HOME=$HOME_NET.10
HOST_OUTSIDE=$OUT_NET.1

# home (m1) -- lan0 router wan0 -- outside (m2); only home has a default route.
router_network() {
    LAB_MACHINES=2
    ip netns add "$ROUTER" && ip netns add "${LAB}m1" && ip netns add "${LAB}m2" || return 1
    ip link add "${LAB}a" type veth peer name "${LAB}b" || return 1
    ip link set "${LAB}a" netns "${LAB}m1" && ip link set "${LAB}b" netns "$ROUTER" || return 1
    ip link add "${LAB}c" type veth peer name "${LAB}d" || return 1
    ip link set "${LAB}c" netns "$ROUTER" && ip link set "${LAB}d" netns "${LAB}m2" || return 1
    ip -n "${LAB}m1" link set "${LAB}a" name eth0 && ip -n "$ROUTER" link set "${LAB}b" name lan0 || return 1
    ip -n "$ROUTER" link set "${LAB}c" name wan0 && ip -n "${LAB}m2" link set "${LAB}d" name eth0 || return 1
    ip -n "${LAB}m1" addr add "$HOST_HOME/24" dev eth0 || return 1
    ip -n "$ROUTER" addr add "$HOME_NET.1/24" dev lan0 && ip -n "$ROUTER" addr add "$HOST_OUTSIDE/24" dev wan0 || return 1
    ip -n "${LAB}m2" addr add "$OUT_NET.2/24" dev eth0 || return 1
    for ns in "${LAB}m1" "$ROUTER" "${LAB}m2"; do ip -n "$ns" link set lo up || return 1; done
    ip -n "${LAB}m1" link set eth0 up && ip -n "${LAB}m2" link set eth0 up || return 1
    ip -n "$ROUTER" link set lan0 up && ip -n "$ROUTER" link set wan0 up || return 1
    ip -n "${LAB}m1" route add default via "$HOME_NET.1" || return 1
    ip netns exec "$ROUTER" sysctl -qw net.ipv4.ip_forward=1 || return 1
    # What a home router does: home out to the internet behind its one
    # address, answers back in, and in from outside only what miniupnpd maps
    # (its rules go into the three miniupnpd chains).
    ip netns exec "$ROUTER" nft -f - <<NFT || return 1
table inet filter {
    chain miniupnpd {
    }
    chain prerouting_miniupnpd {
    }
    chain postrouting_miniupnpd {
    }
    chain forward {
        type filter hook forward priority 0; policy drop;
        ct state established,related accept
        iifname "lan0" oifname "wan0" accept
        jump miniupnpd
    }
    chain prerouting {
        type nat hook prerouting priority -100; policy accept;
        jump prerouting_miniupnpd
    }
    chain postrouting {
        type nat hook postrouting priority 100; policy accept;
        jump postrouting_miniupnpd
        oifname "wan0" masquerade
    }
}
NFT
    poll 10 lab_quiet ip netns exec "${LAB}m1" ping -c 1 -W 1 "$OUT_NET.2" || { lab_log "home does not reach outside"; return 1; }
}

# start_router UPNP PERMISSION: miniupnpd with UPnP IGD on or off (NAT-PMP
# always on), clients mapping only to themselves, and one permission rule.
ROUTER_PID=""
start_router() {
    stop_router
    conf="$LAB_DIR/miniupnpd.conf"
    cat >"$conf" <<CONF
ext_ifname=wan0
listening_ip=lan0
http_port=0
enable_upnp=$1
enable_natpmp=yes
secure_mode=yes
system_uptime=yes
upnp_table_name=filter
upnp_nat_table_name=filter
uuid=7c4f1d2a-3b6e-4f80-9a51-2d8e6b0c47f0
$2
deny 0-65535 0.0.0.0/0 0-65535
CONF
    : >"$LAB_DIR/miniupnpd.log"
    ip netns exec "$ROUTER" miniupnpd -f "$conf" -d -P "$LAB_DIR/miniupnpd.pid" </dev/null >>"$LAB_DIR/miniupnpd.log" 2>&1 &
    ROUTER_PID=$!
    LAB_PIDS="$LAB_PIDS $ROUTER_PID"
    wait_for 20 "miniupnpd to listen" grep -q "Listening for NAT-PMP" "$LAB_DIR/miniupnpd.log"
}
stop_router() {
    [ -n "$ROUTER_PID" ] || return 0
    kill "$ROUTER_PID" 2>/dev/null
    poll 10 router_gone || kill -9 "$ROUTER_PID" 2>/dev/null
    ROUTER_PID=""
}
router_gone() { ! kill -0 "$ROUTER_PID" 2>/dev/null; }

# mapped [PORT]: the router's mapping of PORT (47800) to the host, as its
# nftables hold it.
mapped() {
    ip netns exec "$ROUTER" nft list chain inet filter prerouting_miniupnpd 2>/dev/null |
        grep -q "dport ${1:-47800} dnat ip to $HOST_HOME:${1:-47800}"
}
unmapped() { ! mapped "$@"; }

# probe_router METHOD: the router side alone (PORT_MAPPING_PROBE) on port
# 47801 from home: mapped through METHOD, asked again as a renewal is (still
# mapped, the same answer), then removed.
probe_router() {
    [ -x "${PORT_MAPPING_PROBE:-}" ] || fail "PORT_MAPPING_PROBE names no program"
    out="$LAB_DIR/probe.out"
    rm -f "$LAB_DIR/probe.in" "$out" && mkfifo "$LAB_DIR/probe.in" && : >"$out" || fail "no probe fifo"
    ip netns exec "${LAB}m1" "$PORT_MAPPING_PROBE" 47801 <"$LAB_DIR/probe.in" >"$out" 2>&1 &
    probe=$!
    LAB_PIDS="$LAB_PIDS $probe"
    exec 3>"$LAB_DIR/probe.in"
    wait_for 20 "the probe's mapping" grep -q "^mapped: " "$out"
    grep -q "^mapped: outside address $HOST_OUTSIDE:47801 ($1); lease 3600 s" "$out" || fail "the probe got: $(cat "$out")"
    mapped 47801 || fail "the router holds no mapping for the probe"
    echo >&3
    wait_for 20 "the probe's renewal" grep -q "^renewed: " "$out"
    grep -q "^renewed: outside address $HOST_OUTSIDE:47801 ($1); lease 3600 s" "$out" || fail "the renewal got: $(cat "$out")"
    mapped 47801 || fail "the renewal lost the mapping"
    echo >&3
    wait_for 20 "the probe's removal" grep -q "^removed: " "$out"
    exec 3>&-
    grep -q "^removed: yes" "$out" || fail "the probe could not remove its mapping"
    unmapped 47801 || fail "the probe's mapping is still there"
    wait "$probe" 2>/dev/null
}

# host OPTIONS...: a fresh host at home, its window up.
host() {
    [ -f "$LAB_DIR/run1/game.log" ] && : >"$LAB_DIR/run1/game.log"
    lab_game 1 "$BIN" --host "$@" || fail "no host"
    lab_use 1
    wait_window "$TITLE"
}
# joiner: the outside machine joins the host's outside address.
joiner() {
    [ -f "$LAB_DIR/run2/game.log" ] && : >"$LAB_DIR/run2/game.log"
    lab_game 2 "$BIN" --join "$HOST_OUTSIDE" || fail "no joined game"
}
end_game() { # I: machine I's game ended (by SIGKILL when it does not on SIGTERM)
    eval "p=\$GAME_$1"
    kill -TERM "$p" 2>/dev/null
    poll 20 lab_quiet sh -c "! kill -0 $p" || kill -9 "$p" 2>/dev/null
    wait "$p" 2>/dev/null
}
answered_ms() { sed -n 's/.*(the router answered in \([0-9]*\) ms).*/\1/p' "$LAB_DIR/run1/game.log" | head -1; }

router_network || fail "cannot build the router's network"
lab_display 1 || fail "no display 1"
lab_display 2 || fail "no display 2"
start_router yes "allow 1024-65535 $HOME_NET.0/24 1024-65535"

# Without port mapping nothing is asked, and from outside nothing gets in.
host --no-port-mapping
joiner
wait_for 60 "the outside machine to get no answer" lab_log_has 2 "no answer from a host at $HOST_OUTSIDE:47800"
lab_log_has 1 "asking the router" && fail "the host asked the router with --no-port-mapping"
mapped && fail "a mapping without asking"
lab_log_has 1 "machine 2 joined" && fail "the router let a machine in without a mapping"
end_game 2
end_game 1
note "--no-port-mapping: nothing asked, the outside machine got no answer"

# UPnP IGD: mapped, joined through it, removed on SIGTERM.
host
wait_for 30 "the host to show its outside address" lab_log_has 1 ": outside address $HOST_OUTSIDE:47800 (UPnP IGD)"
UPNP_MS=$(answered_ms)
import -display "$LAB_DISPLAY_1" -window "$(lab_window 1)" "$LAB_DIR/host-title.png" 2>/dev/null
mapped || fail "the router holds no mapping to the host"
ip netns exec "${LAB}m1" upnpc -l >"$LAB_DIR/upnpc-list.txt" 2>&1
grep -q "UDP *47800->$HOST_HOME:47800" "$LAB_DIR/upnpc-list.txt" || fail "upnpc does not list the mapping"
joiner
wait_for 30 "the outside machine to be taken in" lab_log_has 1 "machine 2 joined from $OUT_NET.2"
wait_for 10 "the outside machine to know it joined" lab_log_has 2 "joined the session as machine 2"
# The host's players screen, which shows the outside address (kept for a look).
lab_use 1
for k in Return Return; do press $k "the host's screens"; done
import -display "$LAB_DISPLAY_1" -window "$(lab_window 1)" "$LAB_DIR/host-players.png" 2>/dev/null
kill -TERM "$GAME_1"
lab_use 1
wait_exit 20 "the host on SIGTERM"
lab_log_has 1 ": the router's port mapping is removed" || fail "the host did not say it removed the mapping"
unmapped || fail "the mapping outlived the host (SIGTERM)"
wait_for 20 "the outside machine to see the host leave" lab_log_has 2 "the host left"
end_game 2
note "UPnP IGD: mapped in $UPNP_MS ms, joined from outside, removed on SIGTERM"
probe_router "UPnP IGD"
note "UPnP IGD: the router side alone mapped, renewed and removed a port"

# NAT-PMP alone: mapped, joined through it, removed when the window closes.
start_router no "allow 1024-65535 $HOME_NET.0/24 1024-65535"
host
wait_for 30 "the host to show its outside address" lab_log_has 1 ": outside address $HOST_OUTSIDE:47800 (NAT-PMP)"
PMP_MS=$(answered_ms)
mapped || fail "the router holds no NAT-PMP mapping to the host"
joiner
wait_for 30 "the outside machine to be taken in" lab_log_has 1 "machine 2 joined from $OUT_NET.2"
"$XCLOSE" "$TITLE" >/dev/null || fail "cannot close the host's window"
wait_exit 20 "the host after its window closed"
unmapped || fail "the mapping outlived the host (window closed)"
end_game 2
note "NAT-PMP: mapped in $PMP_MS ms (after the UPnP search found none), removed when the window closed"
probe_router NAT-PMP
note "NAT-PMP: the router side alone mapped, renewed and removed a port"

# A router that maps nothing for anyone: the host says no, and what to do.
start_router yes ""
host
wait_for 30 "the host to say the router said no" lab_log_has 1 ": the router said no: "
lab_log_has 1 "forward UDP port 47800 to $HOST_HOME by hand" || fail "the host did not say what to forward"
mapped && fail "a mapping the router said no to"
end_game 1
note "a router that says no: $(sed -n 's/^[a-z-]*: the router said no: \(.*\) (the router answered.*/\1/p' "$LAB_DIR/run1/game.log" | head -1)"

# A router whose UPnP control does not answer (its HTTP port drops every
# packet): the host ends on SIGTERM without waiting for it beyond its bound.
start_router yes "allow 1024-65535 $HOME_NET.0/24 1024-65535"
HTTP_PORT=$(sed -n 's/.*HTTP listening on port \([0-9]*\).*/\1/p' "$LAB_DIR/miniupnpd.log" | head -1)
ip netns exec "$ROUTER" nft add table inet ${LAB}mute || fail "no mute table"
ip netns exec "$ROUTER" nft "add chain inet ${LAB}mute in { type filter hook input priority -10; }" || fail "no mute chain"
ip netns exec "$ROUTER" nft add rule inet ${LAB}mute in tcp dport "$HTTP_PORT" drop || fail "no mute rule"
host
wait_for 10 "the host to ask" lab_log_has 1 "asking the router"
wait_for 20 "the router to be found" grep -q "SSDP M-SEARCH from $HOST_HOME" "$LAB_DIR/miniupnpd.log"
t0=$(e2e_ms)
kill -TERM "$GAME_1"
wait_exit 20 "the host on SIGTERM while the router does not answer"
END_MS=$(( $(e2e_ms) - t0 ))
lab_log_has 1 ": the router did not answer within 1000 ms; the game ends without it" ||
    fail "the host waited for a router that does not answer beyond its bound"
mapped && fail "a mapping after the host ended"
note "a router that does not answer: the host ended $END_MS ms after SIGTERM"

echo "online_port_mapping: passed (mapping time with miniupnpd: UPnP IGD $UPNP_MS ms, NAT-PMP $PMP_MS ms)"
