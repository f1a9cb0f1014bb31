#!/bin/sh
# Runs a command on an X display of its own: a fresh Xvfb that picks a free
# display number itself (-displayfd), so that runs side by side never race
# for one, and that does not reset when its last client goes (-noreset). The
# server ends with the command; the command's exit code is returned. With
# -count N there are N such servers: DISPLAY names the first, XVFB_DISPLAYS
# all of them (separated by spaces), for a test of several machines.
# usage: tools/with_xvfb.sh [-screen WxHxD] [-count N] command [argument...]
set -u
SCREEN=1280x720x24
COUNT=1
usage() { echo "usage: with_xvfb.sh [-screen WxHxD] [-count N] command [argument...]" >&2; exit 2; }
while [ $# -gt 0 ]; do
    case $1 in
    -screen) SCREEN=${2:?screen size, as WxHxD}; shift 2 ;;
    -count) COUNT=${2:?number of servers}; shift 2 ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || usage
case $COUNT in '' | *[!0-9]* | 0) usage ;; esac
command -v Xvfb >/dev/null 2>&1 || { echo "with_xvfb: no Xvfb" >&2; exit 2; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/with-xvfb.XXXXXX") || exit 2
servers=""
stop() {
    for server in $servers; do kill "$server" 2>/dev/null; done
    for server in $servers; do wait "$server" 2>/dev/null; done
    rm -rf "$dir"
}
trap 'stop; exit 130' INT TERM HUP
i=1
while [ "$i" -le "$COUNT" ]; do
    Xvfb -displayfd 3 -screen 0 "$SCREEN" -nolisten tcp -noreset 3>"$dir/display$i" >"$dir/log$i" 2>&1 </dev/null &
    servers="$servers $!"
    i=$((i + 1))
done
# Each Xvfb writes its display number once it accepts clients; 60 s is plenty
# even on a loaded machine.
XVFB_DISPLAYS=""
i=1
for server in $servers; do
    n=0
    until [ -s "$dir/display$i" ] && grep -q '^[0-9][0-9]*$' "$dir/display$i"; do
        n=$((n + 1))
        if [ "$n" -gt 600 ] || ! kill -0 "$server" 2>/dev/null; then
            echo "with_xvfb: Xvfb did not start in 60 s:" >&2
            cat "$dir/log$i" >&2
            stop
            exit 2
        fi
        sleep 0.1
    done
    XVFB_DISPLAYS="$XVFB_DISPLAYS :$(cat "$dir/display$i")"
    i=$((i + 1))
done
XVFB_DISPLAYS=${XVFB_DISPLAYS# }
DISPLAY=${XVFB_DISPLAYS%% *}
export DISPLAY XVFB_DISPLAYS
unset WAYLAND_DISPLAY XAUTHORITY
"$@"
status=$?
stop
exit "$status"
