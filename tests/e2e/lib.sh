# Shared lines of the end-to-end scripts (tests/e2e/*.sh), sourced as
#   . "$(dirname "$0")/lib.sh"
#   e2e_init <name> "$@"
#
# Every step waits for the state it needs (a window, a changed picture, a
# file, a process that ended) up to a deadline, never for a fixed time, and a
# step that times out says what it waited for. Deadlines are generous, and
# E2E_SLOW (a factor, 4 in the sanitizer build) stretches them further; on a
# success a wait ends as soon as the state is there, so a long deadline costs
# nothing.
#
# Set by e2e_init:
#   BIN, WORK   the folder of the built programs and a fresh scratch folder
#               (the script's two arguments; WORK is emptied)
#   E2E_NAME    the script's name, the prefix of every message
#   (e2e_attach <name> <bin> <work>: the same without emptying WORK, for an
#   inner run of a script on another display)
#   PID         the program under test, started by start_program; cleanup
#               kills it (and E2E_KILL, a list of other process ids)
# Functions:
#   fail MSG            report, show the logs of $WORK (*.log), run
#                       $E2E_ON_FAIL (a command, when set), clean up, exit 1
#   stop_program        kills $PID and $E2E_KILL (cleanup does this too, and
#                       removes the shared scratch folders; then it runs
#                       $E2E_ON_EXIT, a command, when set)
#   skip MSG            say why, exit 77 (CTest's skip code for these tests)
#   note MSG            one line of progress on standard output
#   seconds N           N scaled by E2E_SLOW (whole seconds)
#   wait_for N WHAT CMD...  runs CMD every 0.1 s until it succeeds; after N
#                       seconds (scaled) fails with "timed out after N s
#                       waiting for WHAT"
#   poll N CMD...       the same, returning 1 at the deadline instead of failing
#   poll_ms MS CMD...   poll with a deadline of MS milliseconds, not scaled
#                       (for a step that must come within a given time)
#   start_program LOG PROGRAM [ARG...]  starts PROGRAM from $WORK/cwd (made
#                       here) with output to LOG; sets PID and E2E_LOG (and
#                       remembers the picture, for wait_window)
#   find_window PID TITLE   sets WID to that process's window of that exact
#                       name (xdotool cannot match UTF-8 names), or empty
#   find_named TITLE    sets WID to any visible window of that exact name
#                       (a message box, another program's window)
#   wait_window TITLE   waits for $PID's window TITLE and its first picture,
#                       maps and focuses it once the picture stands still
#                       (start-up may make the window anew); sets WID
#   wait_window_running TITLE  the same for a program whose picture changes
#                       from its first frame on (a playback): focused once
#                       drawn, without waiting for a picture that stands still
#   picture             prints a checksum of the screen's picture
#   press KEY [WHAT]    holds KEY until the picture changes (the program has
#                       read it and drawn the next frame), lets it go, and
#                       waits (2 s at most) for the frame to be whole on the screen
#   hold KEY WHAT CMD...  holds KEY until CMD succeeds, then lets it go
#   tap KEY [WHAT]      holds KEY until the game $PID (started with
#                       --frame-stats) has run 3 more frames, so that it has
#                       read the key, whether or not the picture shows it
#   frames N            waits until the picture has changed N times
#   still MS            waits until the picture has not changed for MS ms
#   wait_exit N WHAT    waits up to N s (scaled) for $PID to end; sets STATUS
#                       and clears PID; fails with WHAT when it does not
#   wait_file N FILE    waits for FILE to exist and be non-empty
#   (a log that a wait reads is emptied before the program starts, never by
#   the background redirection alone, which may come after the first read)
#   frames_run PID LOG N  waits up to 60 s (scaled) until the game PID, started
#                       with --frame-stats and its output in LOG, has run N
#                       frames, or has ended; asks with SIGUSR1 (once the game
#                       catches it), so the count is the game's own; returns 1
#                       at the deadline
#   last_frames LOG     the last frame count the game wrote to LOG, or empty
#   shared_scratch      sets SCRATCH to a fresh mktemp -d folder of mode 0755
#                       under /tmp that any user can enter (the checkout's
#                       parents may be 0700); removed by cleanup
#   other_user_works UID  whether this shell can run a program as UID (needs
#                       root and setpriv, which fails inside `unshare -r`)
#   runas UID           prints the command prefix that runs a program as UID
#   WITH_XVFB           tools/with_xvfb.sh, for an inner run on a display of
#                       other size, or for several displays (-count N)
#
# Programs under test: SDL's dummy audio; the software GL rasteriser draws in
# the calling thread (LP_NUM_THREADS=0), so that a loaded machine cannot
# starve its worker threads while the game itself keeps running. Tools: XCLOSE
# (close request to a window by name) and XPICTURE (the picture watcher)
# come from the test registration, or are built here from tests/e2e/tools.

E2E_LIB_DIR=$(cd "$(dirname "$0")" && pwd)
WITH_XVFB="$E2E_LIB_DIR/../../tools/with_xvfb.sh"
E2E_ON_FAIL=""
E2E_ON_EXIT=""
PID=""
E2E_KILL=""
E2E_SCRATCH=""
WID=""
STATUS=""

e2e_init() {
    e2e_attach "$@"
    [ -d "$WORK" ] && chmod -R u+rwX "$WORK" 2>/dev/null
    rm -rf "$WORK"
    mkdir -p "$WORK/cwd" || fail "cannot make the scratch folder $WORK"
    e2e_tool XCLOSE xclose
    e2e_tool XPICTURE xpicture
}

# e2e_init without emptying WORK: for an inner run of a script (on another
# display) that shares its outer run's scratch folder.
e2e_attach() {
    E2E_NAME=$1
    BIN=${2:?folder of the built programs}
    WORK=${3:?scratch folder}
    case $BIN in /*) ;; *) BIN="$PWD/$BIN" ;; esac
    case $WORK in /*) ;; *) WORK="$PWD/$WORK" ;; esac
    export LC_ALL=C.UTF-8
    export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
    export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
    E2E_SLOW=${E2E_SLOW:-1}
    trap cleanup EXIT
    trap 'exit 1' INT TERM HUP
    [ -n "${XCLOSE:-}" ] && [ -x "$XCLOSE" ] || XCLOSE="$WORK/xclose"
    [ -n "${XPICTURE:-}" ] && [ -x "$XPICTURE" ] || XPICTURE="$WORK/xpicture"
}

# Puts the path of tool $2 into variable $1: as given, else built into $WORK.
e2e_tool() {
    eval "given=\${$1:-}"
    if [ -z "$given" ] || [ ! -x "$given" ]; then
        given="$WORK/$2"
        cc -O2 -o "$given" "$E2E_LIB_DIR/tools/$2.c" -lX11 || fail "cannot build $2"
    fi
    eval "$1=\$given"
}

stop_program() {
    for e2e_p in $PID $E2E_KILL; do
        if kill -0 "$e2e_p" 2>/dev/null; then
            kill -9 "$e2e_p" 2>/dev/null
            wait "$e2e_p" 2>/dev/null
        fi
    done
    PID=""
    E2E_KILL=""
}

cleanup() {
    stop_program
    [ -d "${WORK:-}" ] && chmod -R u+rwX "$WORK" 2>/dev/null
    if [ -n "$E2E_SCRATCH" ]; then
        for d in $E2E_SCRATCH; do chmod -R u+rwX "$d" 2>/dev/null; rm -rf "$d"; done
        E2E_SCRATCH=""
    fi
    if [ -n "$E2E_ON_EXIT" ]; then
        e2e_hook=$E2E_ON_EXIT
        E2E_ON_EXIT=""
        $e2e_hook
    fi
}

fail() {
    echo "$E2E_NAME: FAIL: $*" >&2
    for log in "${WORK:-/nonexistent}"/*.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; tail -20 "$log" >&2; }
    done
    if [ -n "$E2E_ON_FAIL" ]; then
        e2e_hook=$E2E_ON_FAIL
        E2E_ON_FAIL=""
        $e2e_hook
    fi
    cleanup
    exit 1
}

skip() {
    echo "$E2E_NAME: SKIPPED: $*"
    cleanup
    exit 77
}

note() { echo "$E2E_NAME: $*"; }

seconds() { echo $(($1 * E2E_SLOW)); }

e2e_ms() { echo $(($(date +%s%N) / 1000000)); }

poll_ms() {
    e2e_end=$(($(e2e_ms) + $1))
    shift
    until "$@"; do
        [ "$(e2e_ms)" -ge "$e2e_end" ] && return 1
        sleep 0.1
    done
    return 0
}

poll() {
    e2e_ps=$1
    shift
    poll_ms $(($(seconds "$e2e_ps") * 1000)) "$@"
}

wait_for() {
    e2e_s=$1
    e2e_what=$2
    shift 2
    poll "$e2e_s" "$@" || fail "timed out after $(seconds "$e2e_s") s waiting for $e2e_what"
}

start_program() {
    e2e_log=$1
    shift
    mkdir -p "$WORK/cwd"
    # The picture before, to tell when the program has drawn its own.
    E2E_BEFORE=""
    [ -n "${DISPLAY:-}" ] && E2E_BEFORE=$(picture 2>/dev/null)
    # Emptied here, not by the background redirection: a wait that reads it
    # at once must not find the last run's lines.
    : >"$e2e_log"
    (cd "$WORK/cwd" && exec "$@") >>"$e2e_log" 2>&1 &
    PID=$!
    E2E_LOG=$e2e_log
}

find_window() {
    WID=""
    for e2e_w in $(xdotool search --pid "$1" 2>/dev/null); do
        [ "$(xdotool getwindowname "$e2e_w" 2>/dev/null)" = "$2" ] && WID=$e2e_w && return 0
    done
    return 1
}

find_named() {
    WID=""
    for e2e_w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        [ "$(xdotool getwindowname "$e2e_w" 2>/dev/null)" = "$1" ] && WID=$e2e_w && return 0
    done
    return 1
}

e2e_has_window() {
    kill -0 "$PID" 2>/dev/null || fail "the program ended before showing its window '$1'"
    find_window "$PID" "$1"
}

e2e_focused() {
    find_window "$PID" "$1" || return 1
    xdotool windowmap --sync "$WID" >/dev/null 2>&1 || return 1
    timeout 10 xdotool windowfocus --sync "$WID" >/dev/null 2>&1 || return 1
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WID" ]
}

e2e_drawn() { [ "$(picture)" != "$E2E_BEFORE" ]; }

wait_window() {
    E2E_TITLE=$1
    wait_for 30 "the window '$1'" e2e_has_window "$1"
    # The display set-up may make the window anew: once the program has drawn
    # (the picture is not the one from before its start) and the picture has
    # stood still a moment, focus what is there, and check that it took.
    [ -n "${E2E_BEFORE:-}" ] && wait_for 30 "the first picture of '$1'" e2e_drawn
    still 300
    wait_for 30 "the focus on the window '$1'" e2e_focused "$1"
}

wait_window_running() {
    E2E_TITLE=$1
    wait_for 30 "the window '$1'" e2e_has_window "$1"
    [ -n "${E2E_BEFORE:-}" ] && wait_for 30 "the first picture of '$1'" e2e_drawn
    wait_for 30 "the focus on the window '$1'" e2e_focused "$1"
}

picture() { "$XPICTURE" sum; }

# Waits for a changed picture from checksum $1, up to $2 s (scaled).
e2e_changed() {
    "$XPICTURE" changed "$1" "$(($(seconds "$2") * 1000))" >/dev/null
}

# Keys go to the focused window. A slow start may still make the window anew
# after it was focused: before a key, the program's window (found again) must
# have the focus, and gets it back if it lost it that way.
e2e_keep_focus() {
    [ -n "${E2E_TITLE:-}" ] && [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null || return 0
    find_window "$PID" "$E2E_TITLE" && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WID" ] && return 0
    note "the window '$E2E_TITLE' had lost the focus; focused again"
    wait_for 30 "the focus on the window '$E2E_TITLE'" e2e_focused "$E2E_TITLE"
}

# What the screen shows of the program under test, for a message.
e2e_state() {
    echo "focus on $(xdotool getwindowfocus 2>/dev/null), the program's window ${WID:-none}," \
        "its processor time $(awk '{ print $14 + $15 }' "/proc/$PID/stat" 2>/dev/null) ticks"
}

press() {
    e2e_keep_focus
    e2e_before=$(picture) || fail "cannot read the screen"
    xdotool keydown "$1"
    if ! e2e_changed "$e2e_before" 30; then
        xdotool keyup "$1"
        fail "timed out after $(seconds 30) s waiting for the picture to change on $1${2:+ ($2)}; $(e2e_state)"
    fi
    # Let go at once: held for 12 frames the menus would repeat it. A frame
    # reaches the screen in parts, slowly on a loaded machine: the next press
    # starts from a whole one, or a late part of this one would pass for the
    # next key's change. A screen that keeps moving (a match) costs 2 s here.
    xdotool keyup "$1"
    "$XPICTURE" still 100 "$(($(seconds 2) * 1000))" || :
}

hold() {
    e2e_key=$1
    e2e_hwhat=$2
    shift 2
    e2e_keep_focus
    xdotool keydown "$e2e_key"
    if ! poll 30 "$@"; then
        xdotool keyup "$e2e_key"
        fail "timed out after $(seconds 30) s holding $e2e_key, waiting for $e2e_hwhat; $(e2e_state)"
    fi
    xdotool keyup "$e2e_key"
}

tap() {
    e2e_keep_focus
    frames_run "$PID" "$E2E_LOG" 0 || fail "timed out waiting for the game's frame count before $1${2:+ ($2)}"
    e2e_from=$(last_frames "$E2E_LOG")
    xdotool keydown "$1"
    if ! frames_run "$PID" "$E2E_LOG" $((${e2e_from:-0} + 3)); then
        xdotool keyup "$1"
        fail "timed out after $(seconds 60) s holding $1${2:+ ($2)}, waiting for 3 frames; $(e2e_state)"
    fi
    xdotool keyup "$1"
}

frames() {
    "$XPICTURE" changes "$1" "$(($(seconds 60) * 1000))" ||
        fail "timed out after $(seconds 60) s waiting for $1 changes of the picture"
}

still() {
    "$XPICTURE" still "$1" "$(($(seconds 60) * 1000))" ||
        fail "timed out after $(seconds 60) s waiting for the picture to stand still for $1 ms"
}

e2e_ended() { ! kill -0 "$PID" 2>/dev/null; }

wait_exit() {
    poll "$1" e2e_ended || fail "timed out after $(seconds "$1") s waiting for the program to end ($2)"
    wait "$PID"
    STATUS=$?
    PID=""
}

e2e_file() { [ -s "$1" ]; }

wait_file() { wait_for "$1" "$2 to be written" e2e_file "$2"; }

last_frames() { sed -n 's/^frame-stats: \([0-9]*\) frames.*/\1/p' "$1" | tail -n 1; }

# Whether process $1 catches SIGUSR1 (bit 10 of its caught-signal mask).
e2e_catches_report() {
    e2e_mask=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$1/status" 2>/dev/null)
    [ -n "$e2e_mask" ] && [ $((0x$e2e_mask & 0x200)) != 0 ]
}

# One request at a time: a new SIGUSR1 only once the last one was answered,
# so that none is left over when the wait ends.
E2E_ASKED=""
e2e_has_run() {
    kill -0 "$1" 2>/dev/null || return 0
    e2e_lines=$(grep -c '^frame-stats: ' "$2" 2>/dev/null)
    if [ "$E2E_ASKED" != "$1:$e2e_lines" ] && e2e_catches_report "$1"; then
        E2E_ASKED="$1:$e2e_lines"
        kill -USR1 "$1" 2>/dev/null
    fi
    e2e_f=$(last_frames "$2")
    [ -n "$e2e_f" ] && [ "$e2e_f" -ge "$3" ]
}

# Waits for the answer to a request still open, so that no line comes later.
e2e_answered() {
    kill -0 "$1" 2>/dev/null || return 0
    [ "$E2E_ASKED" != "$1:$(grep -c '^frame-stats: ' "$2" 2>/dev/null)" ]
}

frames_run() {
    poll 60 e2e_has_run "$1" "$2" "$3" || return 1
    [ -z "$E2E_ASKED" ] || poll 60 e2e_answered "$1" "$2" || return 1
    E2E_ASKED=""
}

shared_scratch() {
    SCRATCH=$(mktemp -d /tmp/trail-e2e-scratch.XXXXXX) || fail "no scratch folder under /tmp"
    E2E_SCRATCH="$E2E_SCRATCH $SCRATCH"
    chmod 0755 "$SCRATCH" || fail "cannot open $SCRATCH to other users"
    # The sanitizers' suppression file lies in the checkout, which other users
    # may not enter: they read a copy in the scratch folder instead.
    e2e_supp=$(printf ':%s' "${LSAN_OPTIONS:-}" | sed -n 's/.*:suppressions=\([^:]*\).*/\1/p')
    if [ -n "$e2e_supp" ] && [ -r "$e2e_supp" ]; then
        cp "$e2e_supp" "$SCRATCH/lsan.supp" && chmod 0644 "$SCRATCH/lsan.supp" ||
            fail "cannot copy the suppression file"
        LSAN_OPTIONS=$(printf ':%s' "$LSAN_OPTIONS" |
            sed "s|:suppressions=[^:]*|:suppressions=$SCRATCH/lsan.supp|; s|^:||")
        export LSAN_OPTIONS
    fi
}

other_user_works() {
    [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null 2>&1 &&
        setpriv --reuid="$1" --regid="$1" --clear-groups true >/dev/null 2>&1
}

runas() { echo "setpriv --reuid=$1 --regid=$1 --clear-groups"; }
