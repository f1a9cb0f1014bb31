# Shared by the online end-to-end tests (sourced after lib.sh, not run):
# machines, each a network namespace of its own with an address on one
# bridge, whose links add delay and jitter, reorder and duplicate some
# datagrams (vde_switch and tools/reorder.c, or wirefilter for links that
# keep the order; this kernel has no netem), and lose datagrams (nftables);
# an Xvfb (from tools/with_xvfb.sh) and a copy of the game for each.
# Everything made here is named with one prefix and removed by lab_cleanup,
# also after a failure (lab_start hands it to lib.sh's cleanup).
# Needs: root (ip netns), iproute2, nft, vde_switch, Xvfb, xdotool, python3,
# and the reorder tool (REORDER_TOOL from the test registration, else built here
# with libvdeplug-dev) or, with ONLINE_REORDER=0, wirefilter.

LAB="ta$$"
LAB_MACHINES=0
LAB_DIR=""
LAB_PIDS=""
LAB_SUBNET="10.231.$(( $$ % 200 + 20 ))"
# LAB_FAMILY=6 before lab_ready: the machines' links carry IPv6 alone (a
# unique local address each in LAB_SUBNET6, no IPv4 address at all).
LAB_FAMILY=${LAB_FAMILY:-4}
LAB_SUBNET6="fd7a:$(printf %x $(( $$ % 60000 + 1 )))::"
LAB_HOSTS_DIRS=""

lab_log() { echo "online-e2e: $*" >&2; }

# Sets REORDER_TOOL to the link tool: as given, else built into the scratch
# folder.
lab_reorder_tool() {
    REORDER_TOOL=${REORDER_TOOL:-}
    [ -n "$REORDER_TOOL" ] && [ -x "$REORDER_TOOL" ] && return 0
    REORDER_TOOL="$WORK/reorder"
    cc -O2 -o "$REORDER_TOOL" "$E2E_LIB_DIR/tools/reorder.c" -lvdeplug 2>"$WORK/reorder-build.log"
}

# True when this machine can run the lab; otherwise says why.
lab_usable() {
    [ "$(id -u)" = 0 ] || { lab_log "needs root for network namespaces"; return 1; }
    for tool in ip ping nft vde_switch python3 timeout Xvfb xdotool xdpyinfo convert import compare; do
        command -v "$tool" >/dev/null 2>&1 || { lab_log "needs $tool"; return 1; }
    done
    if [ "${ONLINE_REORDER:-2}" = 0 ]; then
        command -v wirefilter >/dev/null 2>&1 || { lab_log "needs wirefilter"; return 1; }
    else
        lab_reorder_tool || { lab_log "needs the reorder tool (libvdeplug-dev to build it)"; return 1; }
    fi
    ip netns add "${LAB}probe" 2>/dev/null || { lab_log "cannot make a network namespace"; return 1; }
    ip netns del "${LAB}probe"
}

# lab_start N SCRIPT ARGUMENTS...: skips the test where the lab cannot run;
# runs SCRIPT again on N displays of its own unless it has them already
# (XVFB_DISPLAYS); else makes the scratch folder the lab's.
lab_start() {
    lab_n=$1
    shift
    lab_usable || skip "the online lab cannot run here"
    # shellcheck disable=SC2086
    if [ "$(set -- ${XVFB_DISPLAYS:-}; echo $#)" -lt "$lab_n" ]; then
        exec sh "$WITH_XVFB" -screen 800x600x24 -count "$lab_n" sh "$@"
    fi
    LAB_DIR=$WORK
    E2E_ON_FAIL=lab_dump_logs
    E2E_ON_EXIT=lab_cleanup
}

# lab_ready N: the lab of a match test: N machines on the network that
# ONLINE_DELAY_MS, ONLINE_JITTER_MS, ONLINE_LOSS_PERCENT, ONLINE_DUP_PERCENT,
# ONLINE_REORDER and ONLINE_REORDER_MS describe (40, 10, 2, 1, 2 and 25
# unless given; lab_network says what they do), each with its display; sets
# DELAY, JITTER, LOSS, DUP, REORDER (ONLINE_REORDER), REORDERED (how many of
# 300 datagrams sent 16 ms apart, a frame's time, from machine 1 to machine 2
# came after a later one, or "no" on links that keep the order), ORDER_NOTE
# (that, as words for a test's last line),
# SECONDS_OF_PLAY (MATCH_SECONDS, 30 unless given), TITLE and HOST (the
# address of machine 1).
lab_ready() {
    TITLE="elサンプル"
    SECONDS_OF_PLAY=${MATCH_SECONDS:-30}
    DELAY=${ONLINE_DELAY_MS:-40}
    JITTER=${ONLINE_JITTER_MS:-10}
    LOSS=${ONLINE_LOSS_PERCENT:-2}
    DUP=${ONLINE_DUP_PERCENT:-1}
    lab_network "$1" "$DELAY" "$JITTER" "$LOSS" "$DUP" || fail "cannot build the network"
    REORDER=${ONLINE_REORDER:-2}
    REORDERED=no
    if [ "$REORDER" != 0 ] && [ "$DELAY" -gt 0 ] && [ "$1" -ge 2 ]; then
        lab_order 1 2 300 16 || fail "cannot measure the order of the links"
        REORDERED=$LAB_LATE
        [ "$REORDERED" -gt 0 ] || fail "the links kept the order of 300 datagrams 16 ms apart"
    fi
    ORDER_NOTE="the order kept"
    [ "$REORDERED" = no ] || ORDER_NOTE="$REORDERED of 300 datagrams reordered"
    lab_i=1
    while [ "$lab_i" -le "$1" ]; do
        lab_display $lab_i || fail "no display $lab_i"
        lab_i=$((lab_i + 1))
    done
    HOST=$(lab_address 1)
}

# Quiet forms of the commands that waits run again and again.
lab_quiet() { "$@" >/dev/null 2>&1; }

# lab_network N DELAY_MS JITTER_MS LOSS_PERCENT [DUP_PERCENT]: N machines on
# one bridge; each datagram crosses its sender's and its receiver's link, so
# each link adds half the delay and half the jitter and duplicates
# DUP_PERCENT of what crosses it. Each frame is held for a delay drawn for it
# alone, so that one sent just after another may come first, and each link
# holds ONLINE_REORDER percent of its frames (2 unless given) ONLINE_REORDER_MS
# longer (25 unless given), so that frames sent a frame's time after them
# come first. ONLINE_REORDER=0: wirefilter, whose jitter keeps the order.
lab_network() {
    count=$1 delay=$2 jitter=$3 loss=$4 dup=${5:-0}
    LAB_MACHINES=$count
    ip netns add "${LAB}h" || return 1
    ip -n "${LAB}h" link add br0 type bridge && ip -n "${LAB}h" link set br0 up || return 1
    i=1
    while [ "$i" -le "$count" ]; do
        ip netns add "${LAB}m$i" || return 1
        ip link add "${LAB}v$i" type veth peer name "${LAB}p$i" || return 1
        ip link set "${LAB}v$i" netns "${LAB}m$i" && ip link set "${LAB}p$i" netns "${LAB}h" || return 1
        ip -n "${LAB}m$i" link set "${LAB}v$i" name eth0 || return 1
        if [ "$LAB_FAMILY" = 6 ]; then
            # nodad: the address is usable at once, not after duplicate detection.
            ip -n "${LAB}m$i" addr add "$(lab_address "$i")/64" dev eth0 nodad || return 1
        else
            ip -n "${LAB}m$i" addr add "$LAB_SUBNET.$i/24" dev eth0 || return 1
        fi
        ip -n "${LAB}m$i" link set eth0 up && ip -n "${LAB}m$i" link set lo up || return 1
        ip -n "${LAB}h" link set "${LAB}p$i" up || return 1
        if [ "$delay" -gt 0 ]; then
            # machine -> its own bridge -> tap A -> vde_switch -> wirefilter -> tap B -> br0
            ip -n "${LAB}h" link add "lb$i" type bridge && ip -n "${LAB}h" link set "lb$i" up || return 1
            ip -n "${LAB}h" tuntap add "ta$i" mode tap && ip -n "${LAB}h" tuntap add "tb$i" mode tap || return 1
            ip -n "${LAB}h" link set "ta$i" master "lb$i" && ip -n "${LAB}h" link set "${LAB}p$i" master "lb$i" || return 1
            ip -n "${LAB}h" link set "tb$i" master br0 || return 1
            ip -n "${LAB}h" link set "ta$i" up && ip -n "${LAB}h" link set "tb$i" up || return 1
            mkdir -p "$LAB_DIR/vde$i"
            ip netns exec "${LAB}h" vde_switch --daemon --hub --tap "ta$i" --sock "$LAB_DIR/vde$i/sw" \
                </dev/null >"$LAB_DIR/vde$i/switch.log" 2>&1 || return 1
            poll 20 test -e "$LAB_DIR/vde$i/sw/ctl" || { lab_log "vde_switch $i did not start"; return 1; }
            half=$((delay / 2)) halfj=$((jitter / 2))
            if [ "${ONLINE_REORDER:-2}" = 0 ]; then
                ip netns exec "${LAB}h" setsid -f sh -c "sleep infinity | wirefilter -v $LAB_DIR/vde$i/sw:tap://tb$i -d $half+$halfj -D $dup" \
                    </dev/null >"$LAB_DIR/vde$i/wirefilter.log" 2>&1 || return 1
            else
                ip netns exec "${LAB}h" setsid -f "$REORDER_TOOL" -d "$half" -j "$halfj" \
                    -r "${ONLINE_REORDER:-2}" -R "${ONLINE_REORDER_MS:-25}" -D "$dup" "$LAB_DIR/vde$i/sw" "tap://tb$i" \
                    </dev/null >"$LAB_DIR/vde$i/reorder.log" 2>&1 || return 1
            fi
        else
            ip -n "${LAB}h" link set "${LAB}p$i" master br0 || return 1
        fi
        if [ "$loss" -gt 0 ]; then
            ip netns exec "${LAB}m$i" nft -f - <<NFT || return 1
table inet ${LAB}loss {
    chain out {
        type filter hook output priority 0;
        oifname != "lo" meta l4proto udp numgen random mod 100 < $loss drop
    }
}
NFT
        fi
        i=$((i + 1))
    done
    # Every machine reaches every other before a game starts.
    i=1
    while [ "$i" -le "$count" ]; do
        j=1
        while [ "$j" -le "$count" ]; do
            if [ "$i" != "$j" ]; then
                poll 30 lab_quiet ip netns exec "${LAB}m$i" ping -c 1 -W 1 "$(lab_address "$j")" ||
                    { lab_log "machine $i does not reach machine $j"; return 1; }
            fi
            j=$((j + 1))
        done
        i=$((i + 1))
    done
}

lab_address() {
    if [ "$LAB_FAMILY" = 6 ]; then echo "$LAB_SUBNET6$1"; else echo "$LAB_SUBNET.$1"; fi
}

# lab_hosts I NAME ADDRESS: on machine I, NAME resolves to ADDRESS (through
# /etc/netns/<namespace>/hosts, which ip netns exec puts over /etc/hosts);
# removed by lab_cleanup.
lab_hosts() {
    d="/etc/netns/${LAB}m$1"
    [ -d /etc/netns ] || { mkdir /etc/netns && LAB_NETNS_MADE=1; } || return 1
    mkdir -p "$d" || return 1
    LAB_HOSTS_DIRS="$LAB_HOSTS_DIRS $d"
    printf '127.0.0.1 localhost\n::1 localhost\n%s %s\n' "$3" "$2" >>"$d/hosts"
}

# lab_order I J COUNT GAP_MS: sends COUNT numbered datagrams GAP_MS apart from
# machine I to machine J; sets LAB_LATE to how many came after a higher
# number, LAB_ORDER to the receiver's line.
lab_order() {
    order="$LAB_DIR/order$1-$2"
    rm -f "$order.ready" "$order.out"
    ip netns exec "${LAB}m$2" python3 "$E2E_LIB_DIR/tools/udp_order.py" receive 47999 "$3" "$order.ready" \
        >"$order.out" 2>&1 &
    receiver=$!
    LAB_PIDS="$LAB_PIDS $receiver"
    poll 10 test -e "$order.ready" || { lab_log "the order receiver did not start"; return 1; }
    ip netns exec "${LAB}m$1" timeout 60 python3 "$E2E_LIB_DIR/tools/udp_order.py" send "$(lab_address "$2")" 47999 "$3" "$4" ||
        return 1
    # The receiver ends 2 s after the last datagram, 10 s at most.
    poll 20 lab_ended "$receiver" || { lab_log "the order receiver did not end"; return 1; }
    LAB_ORDER=$(cat "$order.out")
    LAB_LATE=$(echo "$LAB_ORDER" | sed -n 's/^received [0-9]* out-of-order \([0-9]*\) .*/\1/p')
    [ -n "$LAB_LATE" ] || { lab_log "the order receiver said: $LAB_ORDER"; return 1; }
    lab_log "machine $1 to $2, $3 datagrams $4 ms apart: $LAB_ORDER"
}

lab_ended() { ! kill -0 "$1" 2>/dev/null; }

# lab_display I: machine I's display, the I-th of XVFB_DISPLAYS; sets
# LAB_DISPLAY_I.
lab_display() {
    n=$1
    # shellcheck disable=SC2086
    d=$(set -- $XVFB_DISPLAYS; eval "echo \${$n:-}")
    [ -n "$d" ] || { lab_log "no display for machine $1"; return 1; }
    eval "LAB_DISPLAY_$1=$d"
    DISPLAY=$d xdpyinfo >/dev/null 2>&1 || { lab_log "display $d does not answer"; return 1; }
}

# lab_game I BIN OPTIONS...: machine I's copy of the game (its own folder,
# data, key.ini, runtime and data folders) in its namespace; sets GAME_I.
lab_game() {
    i=$1 bin=$2
    shift 2
    run="$LAB_DIR/run$i"
    if [ ! -d "$run" ]; then
        mkdir -p "$run/runtime" "$run/share" "$run/pictures" && chmod 700 "$run/runtime" || return 1
        cp "$bin/game" "$run/" && cp -r "$bin/data" "$run/" || return 1
    fi
    # A machine started again: its old log is emptied here, before any wait reads it.
    : >"$run/game.log"
    eval "display=\$LAB_DISPLAY_$i"
    # The picture before, to tell when the game has drawn its own.
    eval "LAB_BEFORE_$i=\$(DISPLAY=\$display \"\$XPICTURE\" sum)"
    # Each machine has a name of its own (lab-machine-I), in a namespace of its own.
    ip netns exec "${LAB}m$i" unshare --uts sh -c 'hostname "$0" && exec "$@"' "lab-machine-$i" \
        env DISPLAY="$display" XDG_RUNTIME_DIR="$run/runtime" XDG_DATA_HOME="$run/share" \
        SDL_AUDIODRIVER=dummy "$run/game" --window --frame-stats "$@" --online-pictures "$run/pictures" </dev/null >"$run/out.log" 2>"$run/game.log" &
    eval "GAME_$i=$!"
    LAB_PIDS="$LAB_PIDS $!"
}

lab_window() { # I: the game window's id on machine I's display (its only window)
    eval "display=\$LAB_DISPLAY_$1 pid=\${GAME_$1:-0}"
    DISPLAY=$display xdotool search --pid "$pid" 2>/dev/null | head -1 | grep .
}

# lab_use I: lib.sh's steps (wait_window, press, hold, wait_exit) act on
# machine I's game and display from here on.
lab_use() {
    eval "DISPLAY=\$LAB_DISPLAY_$1 PID=\$GAME_$1 E2E_BEFORE=\$LAB_BEFORE_$1"
    export DISPLAY
    E2E_TITLE=$TITLE
    E2E_LOG="$LAB_DIR/run$1/game.log"
}

# lab_key I KEY: a player's press of KEY on machine I's game in a match: down
# for four frames drawn (never long enough for the menus' repeat, 12 frames).
lab_key() {
    lab_use "$1"
    e2e_keep_focus
    xdotool keydown "$2"
    "$XPICTURE" changes 4 "$(($(seconds 10) * 1000))" >/dev/null
    xdotool keyup "$2"
}

# lab_play SECONDS MACHINES...: the players of MACHINES press an arrow now and
# then, each in turn, for SECONDS (at most SECONDS * 20 + 100 rounds, and
# never fewer than 2000); every one of them must stay running and in step.
# LAB_PLAY_CHECK, when set, is a command run after each round with its number.
lab_play() {
    lab_until=$(( $(date +%s) + $1 ))
    lab_rounds=$(( $1 * 20 + 100 ))
    [ "$lab_rounds" -lt 2000 ] && lab_rounds=2000
    shift
    lab_n=0
    while [ "$(date +%s)" -lt "$lab_until" ] && [ "$lab_n" -lt "$lab_rounds" ]; do
        lab_n=$((lab_n + 1))
        for lab_i in "$@"; do
            case $(( (lab_n * 7 + lab_i * 3) % 4 )) in 0) k=Left ;; 1) k=Up ;; 2) k=Right ;; *) k=Down ;; esac
            lab_key "$lab_i" $k
        done
        for lab_i in "$@"; do
            eval "lab_pid=\$GAME_$lab_i"
            kill -0 "$lab_pid" || fail "machine $lab_i ended during the match"
            lab_log_has "$lab_i" "out of step" && fail "machine $lab_i went out of step"
        done
        if [ -n "${LAB_PLAY_CHECK:-}" ]; then $LAB_PLAY_CHECK "$lab_n"; fi
    done
}

# lab_tap KEY: a press on the machine in use that its game reads, and its
# release, before the next one (on a menu or the find-a-game screen).
lab_tap() {
    tap "$1" "keys on the find-a-game screen"
    frames_run "$PID" "$E2E_LOG" $(($(last_frames "$E2E_LOG") + 2)) || fail "the game stopped after $1"
}
# lab_type TEXT: TEXT typed on the machine in use, a key a letter.
lab_type() {
    for lab_c in $(echo "$1" | sed 's/./& /g'); do
        case $lab_c in
        .) lab_tap period ;; -) lab_tap minus ;; :) lab_tap colon ;;
        '[') lab_tap bracketleft ;; ']') lab_tap bracketright ;; *) lab_tap "$lab_c" ;;
        esac
    done
}

# lab_join I...: machines I... join the host at $HOST in turn, each taken in
# (the host and the machine both say so) before the next one starts.
lab_join() {
    for lab_j in "$@"; do
        lab_game "$lab_j" "$BIN" --join "$HOST" || fail "no game $lab_j"
        wait_for 30 "machine $lab_j to be taken in" lab_log_has 1 "machine $lab_j joined"
        wait_for 10 "machine $lab_j to know it joined" lab_log_has "$lab_j" "joined the session as machine $lab_j"
    done
}
# lab_end I...: SIGTERM to machines I... at once (in that order), each seen
# to end.
lab_end() {
    lab_kill=""
    for lab_j in "$@"; do eval "lab_kill=\"\$lab_kill \$GAME_$lab_j\""; done
    # shellcheck disable=SC2086
    kill -TERM $lab_kill
    for lab_j in "$@"; do
        lab_use "$lab_j"
        wait_exit 20 "machine $lab_j on SIGTERM"
    done
}

lab_log_has() { # I TEXT: machine I's standard error says TEXT
    grep -q -- "$2" "$LAB_DIR/run$1/game.log" 2>/dev/null
}

# lab_same_pictures I J...: every picture of a confirmed frame that machine I
# and another machine both wrote is the same; prints how many were compared.
lab_same_pictures() {
    first=$1
    shift
    compared=0
    for p in "$LAB_DIR/run$first/pictures"/*.bmp; do
        [ -f "$p" ] || continue
        for j in "$@"; do
            q="$LAB_DIR/run$j/pictures/$(basename "$p")"
            [ -f "$q" ] || continue
            cmp -s "$p" "$q" || { lab_log "$(basename "$p") differs between machines $first and $j"; return 1; }
            compared=$((compared + 1))
        done
    done
    echo "$compared"
}

# lab_label_colour SEAT: the frame colour of seat SEAT's "YOU" label (0 to 3)
# as the built letter sheet holds it, as ImageMagick writes a colour.
lab_label_colour() {
    convert "$BIN/data/letters.bmp" -format "%[pixel:p{322,$((40 * $1 + 2))}]" info:
}

# lab_seat_colour SEAT: the colour of the letters in seat SEAT's colour (0 to
# 3), as the built letter sheet holds them (the stem of its L); lab_ink_colour:
# the letters' own colour.
lab_seat_colour() {
    convert "$BIN/data/letters.bmp" -format "%[pixel:p{199,$((257 + 24 * $1))}]" info:
}
lab_ink_colour() {
    convert "$BIN/data/letters.bmp" -format "%[pixel:p{217,49}]" info:
}

# lab_seat_shown I SEAT GEOMETRY: a picture of machine I's window shows, in
# its region GEOMETRY (WxH+X+Y), letters in SEAT's colour and no other
# seat's; SEAT "none": letters, none of them in a seat's colour. The picture
# is kept as $LAB_DIR/seat$I.png.
lab_seat_shown() {
    shot="$LAB_DIR/seat$1.png"
    import -display "$(eval "echo \$LAB_DISPLAY_$1")" -window "$(lab_window "$1")" "$shot" 2>/dev/null || return 1
    convert "$shot" -crop "$3" +repage "$LAB_DIR/seat$1-region.png" || return 1
    if [ "$2" = none ]; then
        [ "$(lab_colour_count "$LAB_DIR/seat$1-region.png" "$(lab_ink_colour)")" -gt 50 ] || return 1
    fi
    for seat in 0 1 2 3; do
        seen=$(lab_colour_count "$LAB_DIR/seat$1-region.png" "$(lab_seat_colour $seat)")
        if [ "$seat" = "$2" ]; then [ "$seen" -gt 50 ] || return 1; else [ "$seen" -eq 0 ] || return 1; fi
    done
}

# lab_colour_count FILE COLOUR: how many pixels of FILE have exactly COLOUR.
lab_colour_count() {
    convert "$1" -alpha off -fill black +opaque "$2" -fill white -opaque "$2" -format "%[fx:round(mean*w*h)]" info:
}

# lab_you_label I SEAT: within the match's first seconds, a picture of machine
# I's window shows the "YOU" label of SEAT (tried until the deadline, as the
# label is up for a second of every round) and no other seat's; the picture
# is kept as $LAB_DIR/you$I.png.
lab_you_label() {
    own=$(lab_label_colour "$2")
    shot="$LAB_DIR/you$1.png"
    lab_until=$(( $(date +%s) + $(seconds 20) ))
    found=0
    while [ "$(date +%s)" -lt "$lab_until" ]; do
        import -display "$(eval "echo \$LAB_DISPLAY_$1")" -window "$(lab_window "$1")" "$shot" 2>/dev/null || continue
        [ "$(lab_colour_count "$shot" "$own")" -gt 20 ] && { found=1; break; }
    done
    [ "$found" = 1 ] || { lab_log "no YOU label of seat $(($2 + 1))P on machine $1"; return 1; }
    for other in 0 1 2 3; do
        [ "$other" = "$2" ] && continue
        [ "$(lab_colour_count "$shot" "$(lab_label_colour "$other")")" -eq 0 ] ||
            { lab_log "machine $1 shows the YOU label of seat $((other + 1))P too"; return 1; }
    done
}

lab_dump_logs() {
    i=1
    while [ "$i" -le "$LAB_MACHINES" ]; do
        eval "display=\${LAB_DISPLAY_$i:-}"
        [ -n "$display" ] && import -display "$display" -window root "$LAB_DIR/failed$i.png" 2>/dev/null
        i=$((i + 1))
    done
    for f in "$LAB_DIR"/run*/game.log; do
        [ -f "$f" ] && { echo "--- $f" >&2; tail -25 "$f" >&2; }
    done
}

lab_cleanup() {
    for p in $LAB_PIDS; do kill "$p" 2>/dev/null; done
    for p in $LAB_PIDS; do
        n=0
        while kill -0 "$p" 2>/dev/null && [ "$n" -lt 30 ]; do sleep 0.1; n=$((n + 1)); done
        kill -9 "$p" 2>/dev/null
    done
    # The link processes live in the bridge's namespace: ended by their ids.
    if ip netns list 2>/dev/null | grep -q "^${LAB}h"; then
        for p in $(ip netns pids "${LAB}h" 2>/dev/null); do kill "$p" 2>/dev/null; done
    fi
    i=1
    while [ "$i" -le "$LAB_MACHINES" ]; do
        if ip netns list 2>/dev/null | grep -q "^${LAB}m$i"; then
            for p in $(ip netns pids "${LAB}m$i" 2>/dev/null); do kill -9 "$p" 2>/dev/null; done
            ip netns del "${LAB}m$i" 2>/dev/null
        fi
        i=$((i + 1))
    done
    ip netns del "${LAB}h" 2>/dev/null
    for d in $LAB_HOSTS_DIRS; do
        case $d in /etc/netns/"$LAB"m*) rm -f "$d/hosts" && rmdir "$d" 2>/dev/null ;; esac
    done
    [ "${LAB_NETNS_MADE:-0}" = 1 ] && rmdir /etc/netns 2>/dev/null
    return 0
}
