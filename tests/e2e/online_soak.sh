#!/bin/sh
# The long run of tools/online-soak, not a test of the suite: four real games
# in the network lab (netlab.sh; 100 ms one way, 5 % loss and reordering
# unless ONLINE_* say otherwise) for SOAK_SECONDS (1800 unless given). The
# first session's match takes two thirds of the time, and machine 4 leaves
# (SIGTERM) halfway through it; then every game ends and a new session of
# four plays the last third. Keys are typed on every machine all along.
# Prints for each game: its memory (VmRSS) when its match started and when
# it ended, its desyncs (out-of-step lines), its match's frames and the
# frames of its replay; exits 1 on a desync or a game that ended by itself.
# usage: sh online_soak.sh <folder of the built programs> <scratch folder>
set -u
: "${ONLINE_DELAY_MS:=100}" "${ONLINE_LOSS_PERCENT:=5}"
export ONLINE_DELAY_MS ONLINE_LOSS_PERCENT
. "$(dirname "$0")/lib.sh"
. "$E2E_LIB_DIR/online/netlab.sh"
e2e_init online_soak "$@"
lab_start 4 "$0" "$@"
lab_ready 4
SOAK=${SOAK_SECONDS:-1800}
FIRST=$((SOAK * 2 / 3))
FIGURES="[^ ]*: [0-9]* frames, [0-9]* rollbacks"
SEATS="seats 1P machine 1 2P machine 2 3P machine 3 4P machine 4"
REPORT="$LAB_DIR/report"
: >"$REPORT"
DESYNCS=0
soak_failed() { cat "$REPORT" >&2; lab_dump_logs; }
E2E_ON_FAIL=soak_failed

vmrss() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$1/status" 2>/dev/null; }


# session S SECONDS LEAVER: a session of four whose match runs SECONDS;
# machine LEAVER (0: none) leaves halfway.
session() {
    lab_game 1 "$BIN" --host || fail "no host"
    lab_use 1
    wait_window "$TITLE"
    for i in 2 3 4; do
        lab_game $i "$BIN" --join "$HOST" || fail "no game $i"
        wait_for 60 "machine $i to be taken in" lab_log_has 1 "machine $i joined"
        wait_for 20 "machine $i to know it joined" lab_log_has $i "joined the session as machine $i"
        lab_use $i
        wait_window "$TITLE"
    done
    lab_use 1
    for k in Return Down Down Return Down Right Right Down Right Right Down Right Right Return Return; do
        press $k "the host's screens"
    done
    for i in 1 2 3 4; do
        wait_for 30 "the match to start on machine $i" lab_log_has $i "match 1 starts as machine $i; $SEATS"
        eval "START_$i=\$(vmrss \$GAME_$i)"
    done
    in="1 2 3 4"
    if [ "$3" != 0 ]; then
        # shellcheck disable=SC2086
        lab_play $(($2 / 2)) $in
        eval "END_$3=\$(vmrss \$GAME_$3)"
        eval "kill -TERM \$GAME_$3"
        lab_use "$3"
        wait_exit 30 "machine $3 on SIGTERM"
        in=$(echo "$in" | sed "s/ *$3//")
        for i in $in; do
            wait_for 30 "machine $i to hand machine $3's seat to the computer" \
                lab_log_has $i "the computer plays the seat of machine $3 from frame"
        done
        # shellcheck disable=SC2086
        lab_play $(($2 - $2 / 2)) $in
    else
        # shellcheck disable=SC2086
        lab_play "$2" $in
    fi
    lab_use 1
    press Escape "the end of the match on the host"
    for i in $in; do
        [ "$i" = 1 ] && continue
        wait_for 30 "Escape on the host to end the match on machine $i" lab_log_has $i "the host ended the match"
    done
    wait_for 30 "the figures from the host" lab_log_has 1 "$FIGURES"
    for i in $in; do
        eval "END_$i=\$(vmrss \$GAME_$i)"
        eval "kill -TERM \$GAME_$i"
    done
    for i in $in; do
        lab_use $i
        wait_exit 30 "machine $i on SIGTERM"
    done
    for i in 1 2 3 4; do
        log="$LAB_DIR/run$i/game.log"
        cp "$log" "$LAB_DIR/session$1-machine$i.log"
        desyncs=$(grep -c "out of step" "$log")
        DESYNCS=$((DESYNCS + desyncs))
        frames=$(sed -n 's/^[^ ]*: \([0-9]*\) frames, [0-9]* rollbacks.*/\1/p' "$log" | head -1)
        replay=$(sed -n 's/.*replay of the match (\([0-9]*\) frames).*/\1/p' "$log" | head -1)
        eval "start=\$START_$i end=\$END_$i"
        echo "session $1 machine $i: desyncs $desyncs, match ${frames:-?} frames, replay ${replay:-none}" \
            "frames, VmRSS ${start:-?} kB at the match's start, ${end:-?} kB at its end" >>"$REPORT"
        grep "^$FIGURES" "$log" | head -1 | sed "s/^/session $1 machine $i: /" >>"$REPORT"
    done
}

note "$SOAK s at $DELAY ms +- $JITTER one way, $LOSS % loss, $DUP % duplicated, $ORDER_NOTE"
session 1 "$FIRST" 4
session 2 $((SOAK - FIRST)) 0
cat "$REPORT"
[ "$DESYNCS" = 0 ] || fail "$DESYNCS desyncs"
echo "online_soak: passed ($SOAK s, 0 desyncs)"
