#!/bin/sh
# Finding a game and a private session, three real games each in its own
# network namespace: the host opens a session with a code; a machine on its
# network lists it within 2 s by broadcast alone, with the host's name and
# that it wants a code; a machine with a wrong code is refused with its own
# message, one with no code with another, both ending with exit code 2; the
# right code joins; a machine started with --join alone lists the host on
# its find-a-game screen within 2 s and joins it with Down and Enter (with
# the code given on its command line). Typed on the screen: a host name (in
# the machine's own hosts file) joins after the code is asked for (left
# there, the game ends with exit code 2), a wrong code brings the screen
# back with the refusal and the field, the right one joins; a host chosen in the list that wants a code asks for it before any
# join (the host found and its recent address are one entry). The code is in
# no line any machine writes, nor in the recent addresses.
# usage: sh online_find_code.sh <folder of the built programs> <scratch folder>
set -u
. "$(dirname "$0")/lib.sh"
. "$E2E_LIB_DIR/online/netlab.sh"
e2e_init online_find_code "$@"
[ -n "${FIND_GAMES:-}" ] && [ -x "$FIND_GAMES" ] || fail "no find_games tool (FIND_GAMES)"
lab_start 3 "$0" "$@"
# ip netns exec puts /etc/netns/NAME/hosts over /etc/hosts: machine 3's host name.
NAMES="/etc/netns/${LAB}m3"
find_cleanup() {
    lab_cleanup
    rm -rf "$NAMES"
}
E2E_ON_EXIT=find_cleanup
lab_ready 3
CODE="blue-fox"

lab_game 1 "$BIN" --host --code "$CODE" || fail "no host"
lab_use 1
wait_window "$TITLE"
wait_for 10 "the host to say it hosts a private session" lab_log_has 1 "hosting on UDP port 47800 (private"

# Broadcast only: the finder is given no address.
ip netns exec "${LAB}m3" "$FIND_GAMES" 47800 2 1 >"$LAB_DIR/found.txt" 2>&1 ||
    { cat "$LAB_DIR/found.txt" >&2; fail "machine 3 listed no host within 2 s"; }
cat "$LAB_DIR/found.txt"
# The name is the host's own (the lab names machine 1 lab-machine-1).
grep -q "^found lab-machine-1 at $HOST:47800 after [0-9]* ms: machines 1, .*code yes\$" "$LAB_DIR/found.txt" ||
    fail "the host's answer did not say its name, address, machines and that it wants a code"

refused() { # I TEXT [OPTIONS...]: machine I, joining with OPTIONS, is refused saying TEXT
    i=$1 text=$2
    shift 2
    lab_game "$i" "$BIN" --join "$HOST" "$@" || fail "no game $i"
    wait_for 30 "machine $i to be told: $text" lab_log_has "$i" "$text"
    lab_log_has "$i" "joined the session" && fail "machine $i joined"
    lab_use "$i"
    wait_window "$TITLE"
    hold Escape "the refused machine $i to end on Escape" e2e_ended
    wait_exit 20 "the refused machine $i after Escape"
    [ "$STATUS" = 2 ] || fail "a refused machine ends with exit code 2, not $STATUS"
}
refused 2 "the host wants another code" --code red-fox
wait_for 10 "the host to say why it refused machine 2" lab_log_has 1 "refused the machine at $(lab_address 2).*another code"
cp "$LAB_DIR/run2/game.log" "$LAB_DIR/wrong-code.log"
refused 3 "the host wants a code"

lab_game 2 "$BIN" --join "$HOST" --code "$CODE" || fail "no game 2 with the right code"
wait_for 30 "machine 2 to be taken in with the right code" lab_log_has 1 "machine 2 joined"
wait_for 10 "machine 2 to know it joined" lab_log_has 2 "joined the session as machine 2"

# The find-a-game screen: no address, the host listed and joined with Enter.
lab_game 3 "$BIN" --join --code "$CODE" || fail "no game 3 to find the host"
lab_use 3
wait_window "$TITLE"
wait_for 2 "machine 3's screen to list the host" lab_log_has 3 "found a host at $HOST:47800"
lab_tap Down
lab_tap Return
wait_for 30 "machine 3 to join the host it listed" lab_log_has 3 "joined the session as machine 3"
wait_for 10 "the host to take machine 3 in" lab_log_has 1 "machine 3 joined"

# Typed on the screen: a host name, then the code the host asks for.
kill -TERM "$GAME_3"
wait_exit 20 "machine 3 on SIGTERM"
mkdir -p "$NAMES" && printf '127.0.0.1 localhost\n%s lab-host\n' "$HOST" >"$NAMES/hosts" || fail "no hosts file for machine 3"
# Refused for the code and left from the screen: exit code 2, as any refusal.
lab_game 3 "$BIN" --join || fail "no game 3 to type a host name"
lab_use 3
wait_window "$TITLE"
lab_type lab-host
lab_tap Return
wait_for 30 "machine 3 to be asked for the code of lab-host" lab_log_has 3 "the host wants a code"
lab_tap Escape
kill -0 "$GAME_3" 2>/dev/null || fail "Escape in the code field ended the game (it goes back to the list)"
hold Escape "machine 3 to end on Escape from the list" e2e_ended
wait_exit 20 "machine 3 after Escape"
[ "$STATUS" = 2 ] || fail "a machine refused for its code on the screen ends with exit code 2, not $STATUS"
lab_game 3 "$BIN" --join || fail "no game 3 to type a host name again"
lab_use 3
wait_window "$TITLE"
lab_type lab-host
lab_tap Return
wait_for 30 "machine 3 to be asked for the code of lab-host" lab_log_has 3 "the host wants a code"
lab_type red-fox
lab_tap Return
wait_for 30 "machine 3 to be refused the wrong code typed" lab_log_has 3 "the host wants another code"
kill -0 "$GAME_3" 2>/dev/null || fail "machine 3 ended after a wrong code"
lab_type "$CODE"
still 300
import -display "$LAB_DISPLAY_3" -window "$(lab_window 3)" "$LAB_DIR/online_find_wrong_code.png" 2>/dev/null
lab_tap Return
wait_for 30 "machine 3 to join lab-host with the code typed" lab_log_has 3 "joined the session as machine 3"
[ "$(head -1 "$LAB_DIR/run3/recent-hosts.txt" 2>/dev/null)" = lab-host ] || fail "lab-host is not first among machine 3's recent addresses"

# From the list: machine 2's recent address is the host found, one entry,
# which asks for the code before it joins.
kill -TERM "$GAME_2"
lab_use 2
wait_exit 20 "machine 2 on SIGTERM"
lab_game 2 "$BIN" --join || fail "no game 2 to find the host"
lab_use 2
wait_window "$TITLE"
wait_for 2 "machine 2's screen to list the host" lab_log_has 2 "found a host at $HOST:47800"
lab_type 10.0
still 300
import -display "$LAB_DISPLAY_2" -window "$(lab_window 2)" "$LAB_DIR/online_find_game.png" 2>/dev/null
lab_tap Down
lab_tap Return
lab_type "$CODE"
still 300
import -display "$LAB_DISPLAY_2" -window "$(lab_window 2)" "$LAB_DIR/online_find_code.png" 2>/dev/null
lab_log_has 2 "joining" && fail "machine 2 joined before its code was typed (the host listed twice?)"
lab_tap Return
wait_for 30 "machine 2 to join with the code typed" lab_log_has 2 "joined the session as machine 2"

for f in "$LAB_DIR"/run*/game.log "$LAB_DIR"/run*/out.log "$LAB_DIR/wrong-code.log" "$LAB_DIR"/run*/recent-hosts.txt; do
    if grep -q -e "$CODE" -e red-fox "$f"; then fail "a code is written in $f"; fi
done
lab_end 3 2 1
echo "online_find_code: passed ($(sed -n 's/.* after \([0-9]*\) ms.*/\1/p' "$LAB_DIR/found.txt") ms to list the host; a wrong code and none refused, the right one joined, also from the find-a-game screen; a host name and codes typed on it)"
