#!/bin/sh
# Joining as a player meets it, on two machines of the network lab: a joiner
# started before its host asks again until the host is up and is taken in
# without a restart; then the exit codes: 0 after a session joined and left
# with Escape (also after its host left, said once), 2 for a refusal and for
# an option error, 3 when no host ever answered (its message said once,
# though it asks again and again).
# usage: sh online_join.sh <folder of the built programs> <scratch folder>
set -u
. "$(dirname "$0")/lib.sh"
. "$E2E_LIB_DIR/online/netlab.sh"
e2e_init online_join "$@"
lab_start 2 "$0" "$@"
ONLINE_DELAY_MS=${ONLINE_DELAY_MS:-0} ONLINE_LOSS_PERCENT=${ONLINE_LOSS_PERCENT:-0}
lab_ready 2

# leave I CODE WHAT: Escape on machine I's screen ends it with exit code CODE.
leave() {
    lab_use "$1"
    wait_window "$TITLE"
    hold Escape "machine $1 to end on Escape" e2e_ended
    wait_exit 20 "machine $1 after Escape"
    [ "$STATUS" = "$2" ] || fail "$3 ends with exit code $2, not $STATUS"
}
# once I TEXT: machine I wrote the line "game: TEXT" exactly once.
once() {
    n=$(grep -c -x -- "game: $2" "$LAB_DIR/run$1/game.log")
    [ "$n" = 1 ] || fail "machine $1 wrote \"$2\" $n times, not once"
}

# --- The joiner first: no answer, asked again, taken in once the host is up.
lab_game 2 "$BIN" --join "$HOST" || fail "no joined game"
wait_for 30 "machine 2 to find no host" lab_log_has 2 "no answer from a host at $HOST:47800; asking again"
lab_use 2
wait_window "$TITLE"
import -display "$LAB_DISPLAY_2" -window "$(lab_window 2)" "$LAB_DIR/online_no_answer.png" 2>/dev/null
lab_game 1 "$BIN" --host || fail "no host"
wait_for 40 "machine 2, started first, to be taken in" lab_log_has 2 "joined the session as machine 2"
wait_for 10 "the host to take machine 2 in" lab_log_has 1 "machine 2 joined from $(lab_address 2)"
once 2 "no answer from a host at $HOST:47800; asking again every few seconds"
leave 2 0 "a session joined and left"

# --- Found from the find-a-game screen (--join alone): the address typed,
# then, started again, picked from the last addresses joined.
lab_game 2 "$BIN" --join || fail "no game to find a host"
lab_use 2
wait_window "$TITLE"
lab_type "$HOST"
import -display "$LAB_DISPLAY_2" -window "$(lab_window 2)" "$LAB_DIR/online_find_game.png" 2>/dev/null
lab_tap Return
wait_for 30 "the typed address to join" lab_log_has 2 "joined the session as machine 2"
[ "$(head -1 "$LAB_DIR/run2/recent-hosts.txt" 2>/dev/null)" = "$HOST" ] || fail "the address joined is not first among the recent ones"
leave 2 0 "a session found and left"
lab_game 2 "$BIN" --join || fail "no game to find a host again"
lab_use 2
wait_window "$TITLE"
lab_tap Down
lab_tap Return
wait_for 30 "the recent address to join" lab_log_has 2 "joined the session as machine 2"
leave 2 0 "a session joined from the recent addresses"

# --- Refused (other data files): 2.
printf 'x' >>"$LAB_DIR/run2/data/cursor.bmp"
lab_game 2 "$BIN" --join "$HOST" || fail "no refused game"
wait_for 30 "machine 2 to be refused" lab_log_has 2 "the host refused this machine: its data files differ"
lab_use 2
wait_window "$TITLE"
import -display "$LAB_DISPLAY_2" -window "$(lab_window 2)" "$LAB_DIR/online_refused.png" 2>/dev/null
leave 2 2 "a refused machine"
rm -rf "$LAB_DIR/run2/data" && cp -r "$BIN/data" "$LAB_DIR/run2/" || fail "no data for machine 2"

# --- No host ever answers (nothing on that port): 3, the message said once.
lab_game 2 "$BIN" --join "$HOST:47801" || fail "no game without a host"
wait_for 30 "machine 2 to find no host on 47801" lab_log_has 2 "no answer from a host at $HOST:47801"
eval "pid=\$GAME_2"
frames_run "$pid" "$LAB_DIR/run2/game.log" 900 || fail "machine 2 did not run on while asking again"
once 2 "no answer from a host at $HOST:47801; asking again every few seconds"
leave 2 3 "a join no host answered"

# --- An option error: 2, before any window.
"$BIN/game" --join "$HOST" --port 0 >/dev/null 2>&1
[ $? = 2 ] || fail "an option error does not end with exit code 2"

# --- The host leaves a joined machine: said once, and 0 after Escape.
lab_game 2 "$BIN" --join "$HOST" || fail "no joined game"
wait_for 30 "machine 2 to be taken in again" lab_log_has 2 "joined the session as machine 2"
kill -TERM "$GAME_1"
lab_use 1
wait_exit 20 "the host on SIGTERM"
wait_for 20 "machine 2 to see the host leave" lab_log_has 2 "the host left; the session is over"
lab_use 2
wait_window "$TITLE"
import -display "$LAB_DISPLAY_2" -window "$(lab_window 2)" "$LAB_DIR/online_host_left.png" 2>/dev/null
once 2 "the host left; the session is over"
leave 2 0 "a joined machine whose host left"
echo "online_join: passed"
