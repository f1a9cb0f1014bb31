#!/bin/sh
# Watching: three real games online, each in its own network namespace; the
# host gives its one NET seat to the first machine that joined, so the
# second holds no seat and watches, as its waiting screen says before the
# match. It runs the match the players confirmed:
# never dropped for sending no inputs, ended with the others by the host's
# Escape, and every picture of a confirmed frame it writes is the host's.
# usage: sh online_watch.sh <folder of the built programs> <scratch folder>
set -u
. "$(dirname "$0")/lib.sh"
. "$E2E_LIB_DIR/online/netlab.sh"
e2e_init online_watch "$@"
lab_start 3 "$0" "$@"
lab_ready 3
# Pictures are written every 600th confirmed frame: at least two of them.
[ "$SECONDS_OF_PLAY" -ge 24 ] || SECONDS_OF_PLAY=24

lab_game 1 "$BIN" --host || fail "no host"
lab_use 1
wait_window "$TITLE"
lab_join 2 3

# The host's screens: start, two players, player 2 a NET seat, map 0, go.
lab_use 1
for k in Return Return Down Right Right; do press $k "the host's screens"; done
# Before the match each joined machine's waiting screen says what the host
# gives it: machine 2 plays 2P (sky blue), machine 3 watches.
wait_for 20 "machine 2 to show its seat" lab_seat_shown 2 1 544x28+48+146
wait_for 20 "machine 3 to show that it watches" lab_seat_shown 3 none 544x28+48+146
for k in Return Return; do press $k "the host's player kinds and map"; done
SEATS="seats 1P machine 1 2P machine 2"
wait_for 20 "the match to start on the host" lab_log_has 1 "match 1 starts as machine 1; $SEATS"
wait_for 20 "the match to start on machine 2" lab_log_has 2 "match 1 starts as machine 2; $SEATS"
wait_for 20 "machine 3 to watch the match" lab_log_has 3 "match 1 starts as machine 3 (watching); $SEATS"

# Machine 3, the watcher, must stay running and in step too.
watcher_in_step() {
    kill -0 "$GAME_3" || fail "machine 3 ended during the match"
    if lab_log_has 3 "out of step"; then fail "machine 3 went out of step"; fi
    if lab_log_has 3 "host left"; then fail "the watching machine was dropped"; fi
}
LAB_PLAY_CHECK=watcher_in_step lab_play "$SECONDS_OF_PLAY" 1 2

lab_use 1
press Escape "the end of the match on the host"
for i in 2 3; do
    wait_for 20 "Escape on the host to end the match on machine $i" lab_log_has $i "the host ended the match"
done
lab_log_has 3 "host left" && fail "the watching machine was dropped"
SAME=$(lab_same_pictures 1 3) || fail "the watching machine drew a confirmed frame otherwise than the host"
[ "$SAME" -ge 1 ] || fail "no picture of the watching machine to compare with the host's"
lab_same_pictures 1 2 >/dev/null || fail "the players drew a confirmed frame differently"
lab_end 3 2 1
echo "online_watch: passed ($SAME pictures of the watching machine equal to the host's; $SECONDS_OF_PLAY s at $DELAY ms +- $JITTER, $LOSS % loss)"
