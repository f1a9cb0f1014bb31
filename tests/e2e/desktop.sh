#!/bin/sh
# The programs on a desktop: started without a display both say so and end
# non-zero at once, and the next start on the display gets its window; under
# a window manager, a warning box (no soundfont) open while SIGTERM, SIGINT
# or the game window's close request arrives: the game ends within a second,
# with the exit code it has without a box. Both windows carry the class their
# desktop entries name (StartupWMClass) and a 64 x 64 icon.
# usage: sh desktop.sh <folder of the built programs> <scratch folder>
set -u
BIN=${1:?folder of the built programs}
WORK=${2:?scratch folder}
TITLE="elサンプル"
KEYTOOL_TITLE="きーこんふぃぐ"
WARNING="エラー発生"
export LC_ALL=C.UTF-8
export SDL_AUDIODRIVER=dummy
PID=""
WM=""

cleanup() {
    [ -n "$PID" ] && kill -9 "$PID" 2>/dev/null
    [ -n "$WM" ] && kill "$WM" 2>/dev/null
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [ -s "$WORK/run.log" ] && sed 's/^/  log: /' "$WORK/run.log" | tail -10
    exit 1
}

# Runs the command every tenth of a second until it succeeds; false after
# the deadline in tenths. Deadlines are generous: a loaded machine is slow.
wait_for() {
    limit=$1
    shift
    n=0
    until "$@"; do
        n=$((n + 1))
        [ $n -ge "$limit" ] && return 1
        sleep 0.1
    done
    return 0
}
ended() { ! kill -0 "$PID" 2>/dev/null; }
# The game has taken its display and is loading (it writes key.ini then): a
# close request sent earlier, while its window is still being set up, can be
# lost.
started() { [ -s "$WORK/run/key.ini" ]; }
# A top-level window of this name exists (xdotool's pattern does not match
# UTF-8 titles, so names are compared).
# Sets WID to it.
has_window() {
    for WID in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        [ "$(xdotool getwindowname "$WID" 2>/dev/null)" = "$1" ] && return 0
    done
    return 1
}
# Ends the running program with the signal or close request; sets RC.
end_with() {
    case $1 in
    close) "$XCLOSE" "$TITLE" >/dev/null || fail "no close request sent" ;;
    *) kill -"$1" "$PID" ;;
    esac
    wait_for "${2:-100}" ended || fail "still running after $1"
    wait "$PID"
    RC=$?
    PID=""
}

rm -rf "$WORK"
mkdir -p "$WORK/run" || fail "no scratch folder"
cp "$BIN/game" "$BIN/keytool" "$WORK/run/" && cp -R "$BIN/data" "$WORK/run/" || fail "no programs in $BIN"
if [ -z "${XCLOSE:-}" ] || [ ! -x "$XCLOSE" ]; then
    XCLOSE="$WORK/xclose"
    cc -o "$XCLOSE" "$(dirname "$0")/tools/xclose.c" -lX11 || fail "cannot build xclose"
fi

# --- No display: the message within a second, a non-zero code, no lock held.
for program in game keytool; do
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$WORK/run/$program" >"$WORK/run.log" 2>&1 &
    PID=$!
    wait_for 10 ended || fail "$program without a display still running after a second"
    wait "$PID"
    RC=$?
    PID=""
    [ $RC -ne 0 ] || fail "$program without a display ended with 0"
    grep -q "no display: set DISPLAY or WAYLAND_DISPLAY" "$WORK/run.log" || fail "$program: no message"
done
# --- On the display: the window, its class and its icon.
for program in game:$TITLE:trail-arena keytool:$KEYTOOL_TITLE:trail-arena-keytool; do
    class=${program##*:}
    program=${program%:*}
    rm -f "$WORK/run/key.ini"
    "$WORK/run/${program%%:*}" >"$WORK/run.log" 2>&1 &
    PID=$!
    wait_for 300 has_window "${program#*:}" || fail "${program%%:*} on the display: no window"
    wait_for 300 started || fail "${program%%:*}: no key.ini"
    # SDL makes the window anew for OpenGL: look again.
    wait_for 300 has_window "${program#*:}" || fail "${program%%:*}: window gone"
    xprop -id "$WID" WM_CLASS | grep -qF "= \"$class\", \"$class\"" ||
        fail "${program%%:*}: $(xprop -id "$WID" WM_CLASS), expected $class"
    xprop -id "$WID" _NET_WM_ICON | grep -q "Icon (64 x 64)" || fail "${program%%:*}: no 64 x 64 window icon"
    grep -qx "StartupWMClass=$class" "$(dirname "$0")/../../packaging/$class.desktop.in" ||
        fail "the desktop entry $class names another class"
    "$XCLOSE" "${program#*:}" >/dev/null
    wait_for 150 ended || fail "${program%%:*} did not end on its close request"
    PID=""
done

# --- The exit code of each way to end the game without a box. A background
# job starts with SIGINT ignored; the game gets it as from a terminal.
GAME="env --default-signal=INT $WORK/run/game"
for way in TERM INT close; do
    rm -f "$WORK/run/key.ini"
    $GAME >"$WORK/run.log" 2>&1 &
    PID=$!
    wait_for 300 has_window "$TITLE" || fail "no game window"
    wait_for 300 started || fail "the game wrote no key.ini"
    end_with $way
    eval "PLAIN_$way=$RC"
done

QUICK=10
[ -n "${ASAN_OPTIONS:-}" ] && QUICK=50

# --- A window manager, so that the box really shows.
openbox >"$WORK/wm.log" 2>&1 &
WM=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 300 wm_ready || fail "the window manager did not start"

for way in TERM INT close; do
    SDL_SOUNDFONTS="$WORK/no-such.sf2" $GAME >"$WORK/run.log" 2>&1 &
    PID=$!
    wait_for 300 has_window "$WARNING" || fail "no warning box shown ($way)"
    has_window "$TITLE" || fail "no game window behind the box ($way)"
    # Within a second (ten tenths of waiting) of the request; a sanitizer
    # build loads the rest of the start-up several times slower.
    end_with $way "$QUICK"
    eval "expected=\$PLAIN_$way"
    [ "$RC" = "$expected" ] || fail "with the box open, $way ended the game with $RC, without it $expected"
    grep -q "$WARNING: elMusic::LoadObject" "$WORK/run.log" || fail "the warning is not on standard error"
done

# --- OK closes the box and the game plays on.
SDL_SOUNDFONTS="$WORK/no-such.sf2" "$WORK/run/game" >"$WORK/run.log" 2>&1 &
PID=$!
wait_for 300 has_window "$WARNING" || fail "no warning box shown"
"$XCLOSE" "$WARNING" >/dev/null || fail "box not closed"
wait_for 100 eval '! has_window "$WARNING"' || fail "the box stays after its close button"
kill -0 "$PID" 2>/dev/null || fail "the game ended with the box"
end_with TERM
echo "PASS"
exit 0
