#!/bin/sh
# The programs on a desktop: started without a display both say so and end
# non-zero at once, and the next start on the display gets its window; under
# a window manager, a warning box (no soundfont) open while SIGTERM, SIGINT
# or the game window's close request arrives: the game ends within a second,
# with the exit code it has without a box. Both windows carry the class their
# desktop entries name (StartupWMClass) and a 64 x 64 icon.
# usage: sh desktop.sh <folder of the built programs> <scratch folder>
set -u
. "$(dirname "$0")/lib.sh"
e2e_init desktop "$@"
TITLE="elサンプル"
KEYTOOL_TITLE="きーこんふぃぐ"
WARNING="エラー発生"
LOG="$WORK/run.log"

# The game has taken its display and is loading (it writes key.ini then): a
# close request sent earlier, while its window is still being set up, can be
# lost.
started() { [ -s "$WORK/run/key.ini" ]; }
# The warning box is up (sets WID to it); fails at once when the game ended.
box_up() {
    e2e_ended && { wait "$PID"; fail "the game ended ($?) before its warning box came up"; }
    find_named "$WARNING"
}
# Waits for the program to end within $2 s (scaled); sets RC.
ended_within() {
    wait_exit "$2" "$1"
    RC=$STATUS
}
# Ends the running program with the signal or close request; sets RC.
end_with() {
    case $1 in
    close) "$XCLOSE" "$TITLE" >/dev/null || fail "no close request sent" ;;
    *) kill -"$1" "$PID" ;;
    esac
    ended_within "after $1" 10
}

mkdir -p "$WORK/run" || fail "no scratch folder"
cp "$BIN/game" "$BIN/keytool" "$WORK/run/" && cp -R "$BIN/data" "$WORK/run/" || fail "no programs in $BIN"

# --- No display: the message within a second, a non-zero code, no lock held.
for program in game keytool; do
    start_program "$LOG" env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$WORK/run/$program"
    poll_ms 1000 e2e_ended || fail "$program without a display still running after a second"
    ended_within "without a display" 1
    [ $RC -ne 0 ] || fail "$program without a display ended with 0"
    grep -q "no display: set DISPLAY or WAYLAND_DISPLAY" "$WORK/run.log" || fail "$program: no message"
done
# --- On the display: the window, its class and its icon.
for program in game:$TITLE:trail-arena keytool:$KEYTOOL_TITLE:trail-arena-keytool; do
    class=${program##*:}
    program=${program%:*}
    rm -f "$WORK/run/key.ini"
    start_program "$LOG" "$WORK/run/${program%%:*}"
    wait_window "${program#*:}"
    wait_for 30 "${program%%:*} to write key.ini" started
    # SDL makes the window anew for OpenGL: look again.
    wait_for 30 "the window of ${program%%:*} (made anew)" find_window "$PID" "${program#*:}"
    xprop -id "$WID" WM_CLASS | grep -qF "= \"$class\", \"$class\"" ||
        fail "${program%%:*}: $(xprop -id "$WID" WM_CLASS), expected $class"
    xprop -id "$WID" _NET_WM_ICON | grep -q "Icon (64 x 64)" || fail "${program%%:*}: no 64 x 64 window icon"
    grep -qx "StartupWMClass=$class" "$(dirname "$0")/../../packaging/$class.desktop.in" ||
        fail "the desktop entry $class names another class"
    "$XCLOSE" "${program#*:}" >/dev/null
    wait_exit 15 "${program%%:*} on its close request"
done

# --- The exit code of each way to end the game without a box. A background
# job starts with SIGINT ignored; the game gets it as from a terminal.
GAME="env --default-signal=INT $WORK/run/game"
for way in TERM INT close; do
    rm -f "$WORK/run/key.ini"
    start_program "$LOG" $GAME
    wait_window "$TITLE"
    wait_for 30 "the game to write key.ini" started
    end_with $way
    eval "PLAIN_$way=$RC"
done

# Within a second of the request; a sanitizer build loads the rest of the
# start-up several times slower.
QUICK=1000
[ -n "${ASAN_OPTIONS:-}" ] && QUICK=5000

# --- A window manager, so that the box really shows.
openbox >"$WORK/wm.log" 2>&1 &
E2E_WM=$!
E2E_KILL=$E2E_WM
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 30 "the window manager" wm_ready

for way in TERM INT close; do
    start_program "$LOG" env SDL_SOUNDFONTS="$WORK/no-such.sf2" $GAME
    poll 30 box_up || fail "timed out after $(seconds 30) s waiting for the warning box ($way); $(e2e_state)"
    find_named "$TITLE" || fail "no game window behind the box ($way)"
    case $way in
    close) "$XCLOSE" "$TITLE" >/dev/null || fail "no close request sent" ;;
    *) kill -"$way" "$PID" ;;
    esac
    poll_ms "$QUICK" e2e_ended || fail "with the box open, still running $QUICK ms after $way"
    ended_within "after $way" 1
    eval "expected=\$PLAIN_$way"
    [ "$RC" = "$expected" ] || fail "with the box open, $way ended the game with $RC, without it $expected"
    grep -q "$WARNING: elMusic::LoadObject" "$WORK/run.log" || fail "the warning is not on standard error"
done

# --- OK closes the box and the game plays on.
start_program "$LOG" env SDL_SOUNDFONTS="$WORK/no-such.sf2" "$WORK/run/game"
poll 30 box_up || fail "timed out after $(seconds 30) s waiting for the warning box; $(e2e_state)"
"$XCLOSE" "$WARNING" >/dev/null || fail "box not closed"
box_gone() { ! find_named "$WARNING"; }
wait_for 10 "the box to go after its close button" box_gone
kill -0 "$PID" 2>/dev/null || fail "the game ended with the box"
wait_window "$TITLE"
end_with TERM
stop_program
echo "PASS"
exit 0
