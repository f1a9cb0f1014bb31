#!/bin/sh
# Runs a command on an X display of its own: a fresh Xvfb that picks a free
# display number itself (-displayfd), so that runs side by side never race
# for one, and that does not reset when its last client goes (-noreset). The
# server ends with the command; the command's exit code is returned.
# usage: tools/with_xvfb.sh [-screen WxHxD] command [argument...]
set -u
SCREEN=1280x720x24
if [ "${1:-}" = "-screen" ]; then
    SCREEN=${2:?screen size, as WxHxD}
    shift 2
fi
[ $# -gt 0 ] || { echo "usage: with_xvfb.sh [-screen WxHxD] command [argument...]" >&2; exit 2; }
command -v Xvfb >/dev/null 2>&1 || { echo "with_xvfb: no Xvfb" >&2; exit 2; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/with-xvfb.XXXXXX") || exit 2
Xvfb -displayfd 3 -screen 0 "$SCREEN" -nolisten tcp -noreset 3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
stop() {
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$dir"
}
trap 'stop; exit 130' INT TERM HUP
# Xvfb writes the display number once it accepts clients; 60 s is plenty even
# on a loaded machine.
n=0
until [ -s "$dir/display" ] && grep -q '^[0-9][0-9]*$' "$dir/display"; do
    n=$((n + 1))
    if [ "$n" -gt 600 ] || ! kill -0 "$server" 2>/dev/null; then
        echo "with_xvfb: Xvfb did not start in 60 s:" >&2
        cat "$dir/log" >&2
        stop
        exit 2
    fi
    sleep 0.1
done
DISPLAY=:$(cat "$dir/display")
export DISPLAY
unset WAYLAND_DISPLAY XAUTHORITY
"$@"
status=$?
stop
exit "$status"
