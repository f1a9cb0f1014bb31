#!/bin/sh
# What a desktop throws at the real programs, case by case from tables: every
# data file missing, replaced by garbage and cut in half; key.ini unreadable,
# read-only, a directory, a FIFO, a symbolic link or garbage; no audio device
# and no soundfont; a second copy and a first copy killed with SIGKILL. Each
# case asserts that the program keeps working or fails with a clear message,
# and that nothing saved is lost.
#
# Start-up cases run the game on SDL's dummy video driver (a warning box would
# wait for a click on a real display) with --frame-stats, which tells how many
# frames ran; cases with keys run under this X display with xdotool.
# usage: sh faults.sh <folder of the built programs> <scratch folder>
set -u
. "$(dirname "$0")/lib.sh"
e2e_init faults "$@"
PROBE="$BIN/../tests-bin/keyconfig_probe"
TITLE="elサンプル"
KEYTOOL_TITLE="きーこんふぃぐ"
WARNING="エラー発生"

# A failed case is reported and the next one runs; the script fails at the
# end. Failures go to a file, since cases also run in background groups; so
# do cases skipped for want of another user.
case_fail() {
    echo "faults: FAIL [$CASE]: $*" >&2
    [ -s "$LOG" ] && sed 's/^/    /' "$LOG" | tail -8 >&2
    echo "$CASE: $*" >>"$WORK/failures"
}
case_skip() {
    echo "faults: [$CASE] skipped: $*"
    echo "$CASE: $*" >>"$WORK/skipped"
}
: >"$WORK/failures"
: >"$WORK/skipped"

# The programs run from PLACE. As the superuser, cases run as other users,
# who may not enter the checkout's folders (a home folder of mode 0700): then
# PLACE is a fresh folder under /tmp that they can enter. Where this shell
# cannot switch users at all (inside `unshare -r`), those cases are skipped.
PLACE=$WORK
SWITCH=0
if [ "$(id -u)" = 0 ]; then
    if other_user_works 61000 && other_user_works 65534; then
        SWITCH=1
        shared_scratch
        PLACE=$SCRATCH
    else
        note "this shell cannot run programs as another user: those cases are skipped"
    fi
fi
mkdir -p "$PLACE/pristine" "$PLACE/cwd" || fail "no scratch folder"
cp "$BIN/game" "$BIN/keytool" "$PLACE/pristine/" && cp -R "$BIN/data" "$PLACE/pristine/" || fail "no programs in $BIN"
[ -x "$PROBE" ] || fail "no key file probe at $PROBE"
cp "$PROBE" "$PLACE/pristine/"
chmod 755 "$PLACE" "$PLACE/pristine"
chmod 777 "$PLACE/cwd"
RUN="$PLACE/run"
LOG="$WORK/run.log"
RUNAS=""
# FAULT_SECTIONS picks sections (data audio instance keys match); all by default.
SECTIONS=${FAULT_SECTIONS:-data audio instance keys match}
wanted() {
    case " $SECTIONS " in *" $1 "*) return 0 ;; esac
    return 1
}

# A fresh program folder: both programs, data/ and the probe, no key.ini;
# owned by OWNER when one is set.
OWNER=""
fresh() {
    chmod -R u+rwX "$RUN" 2>/dev/null
    rm -rf "$RUN"
    cp -R "$PLACE/pristine" "$RUN"
    [ -n "$OWNER" ] && chown -R "$OWNER:$OWNER" "$RUN"
}

# Runs the game headless from another folder with --frame-stats until it has
# run MIN_FRAMES frames (60 s at most, scaled), or until it ends by itself,
# then ends it with SIGTERM. Sets STATUS (its exit code; "hang" when SIGTERM
# did not end it in 20 s), FRAMES (frames run, from --frame-stats) and
# WARNINGS (warnings written). Extra arguments go first, as environment
# settings (VAR=value) for the run.
MIN_FRAMES=5
run_headless() {
    (cd "$PLACE/cwd" && exec env SDL_VIDEODRIVER=dummy "$@" $RUNAS "$RUN/game" --frame-stats) >"$LOG" 2>&1 &
    GAME=$!
    frames_run "$GAME" "$LOG" "$MIN_FRAMES"
    kill -TERM "$GAME" 2>/dev/null
    STATUS=hang
    ended=0
    n=0
    while [ "$n" -lt $(($(seconds 20) * 10)) ]; do
        kill -0 "$GAME" 2>/dev/null || { ended=1; break; }
        n=$((n + 1))
        sleep 0.1
    done
    [ "$ended" = 1 ] || kill -9 "$GAME" 2>/dev/null
    wait "$GAME"
    code=$?
    [ "$ended" = 1 ] && STATUS=$code
    FRAMES=$(last_frames "$LOG")
    [ -n "$FRAMES" ] || FRAMES=none
    WARNINGS=$(grep -c "$WARNING" "$LOG")
}

# The start-up cases run in GROUPS background groups, each with its own
# program folder; the game allows one copy per user, so as the superuser each
# group runs as a user of its own, else there is one group.
GROUPS=1
[ "$SWITCH" = 1 ] && GROUPS=4
# The single-instance lock lives in the runtime folder: each group's copy
# gets one of its own (fresh, 0700, owned by the user it runs as), so the
# groups' games never meet.
own_runtime() {
    XDG_RUNTIME_DIR="$PLACE/runtime-$1"
    rm -rf "$XDG_RUNTIME_DIR"
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR" || fail "no runtime folder"
    [ -n "$2" ] && chown "$2:$2" "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
}
# Sets RUN, LOG, OWNER, RUNAS and the runtime folder for group $1.
use_group() {
    RUN="$PLACE/run-$1"
    LOG="$WORK/run-$1.log"
    if [ "$GROUPS" -gt 1 ]; then
        OWNER=$((61000 + $1))
        RUNAS=$(runas "$OWNER")
    fi
    own_runtime "group-$1" "$OWNER"
}
# Runs the function $1 for every case of the list in $2 (one a line), the
# cases shared out over the groups; waits for all.
in_groups() {
    g=0
    while [ "$g" -lt "$GROUPS" ]; do
        (
            use_group "$g"
            i=0
            while read -r line; do
                [ $((i % GROUPS)) = "$g" ] && "$1" $line
                i=$((i + 1))
            done <"$2"
        ) &
        g=$((g + 1))
    done
    wait
}

# A clean start in every group first: it runs its frames, ends with 0 on
# SIGTERM and warns of nothing.
clean_start() {
    CASE="clean start, group $1"
    fresh
    run_headless
    [ "$STATUS" = 0 ] && [ "$FRAMES" != none ] && [ "$FRAMES" -ge "$MIN_FRAMES" ] && [ "$WARNINGS" = 0 ] ||
        echo "$CASE: status $STATUS, $FRAMES frames, $WARNINGS warnings" >>"$WORK/failures"
}
seq 0 $((GROUPS - 1)) >"$WORK/groups"
in_groups clean_start "$WORK/groups"
[ -s "$WORK/failures" ] && fail "a clean start failed: $(cat "$WORK/failures")"
note "start-up cases run until $MIN_FRAMES frames, in $GROUPS group(s)"

# --- Data files: each one missing, garbage (every byte changed) and cut in half.
# The four sprite files end the program at once with exit code 1 and a warning
# naming the file; with any other file the title comes up and runs, and every
# warning names the file (maps are read only by the map select and the match).
data_case() {
    file=$1
    kind=$2
    path="$PLACE/pristine/$file"
    size=$(wc -c <"$path")
    CASE="$file $kind"
    fresh
    case $kind in
    missing) rm -f "$RUN/$file" ;;
    garbage) LC_ALL=C tr '\000-\377' '\125-\377\000-\124' <"$path" >"$RUN/$file" ;;
    half) head -c $((size / 2)) "$path" >"$RUN/$file" ;;
    esac
    run_headless
    case $STATUS in
    hang) case_fail "the game hangs"; return ;;
    0 | 1) ;;
    *) case_fail "the game crashed or failed with $STATUS"; return ;;
    esac
    other=$(grep "$WARNING" "$LOG" | grep -v -F "$file")
    [ -z "$other" ] || case_fail "a warning does not name $file: $other"
    case $file in
    data/spr[0-3].spr)
        [ "$STATUS" = 1 ] || case_fail "exit code $STATUS, expected 1"
        [ "$FRAMES" = 0 ] || case_fail "$FRAMES frames ran"
        [ "$WARNINGS" -ge 1 ] || case_fail "no warning"
        ;;
    *)
        [ "$STATUS" = 0 ] || case_fail "exit code $STATUS, expected 0"
        [ "$FRAMES" != none ] && [ "$FRAMES" -ge 1 ] || case_fail "the title did not come up ($FRAMES frames)"
        [ "$WARNINGS" -le 3 ] || case_fail "$WARNINGS warnings"
        [ "$kind" = missing ] && [ "${file%.mpd}" = "$file" ] && [ "$WARNINGS" = 0 ] && case_fail "no warning"
        ;;
    esac
}
if wanted data; then
: >"$WORK/data-cases"
for path in "$PLACE"/pristine/data/*; do
    for kind in missing garbage half; do echo "data/$(basename "$path") $kind" >>"$WORK/data-cases"; done
done
in_groups data_case "$WORK/data-cases"
fi

# --- No audio device, no soundfont: the game runs silent with one warning for
# each, however many frames run (a longer run than the others).
if wanted audio; then
use_group 0
MIN_FRAMES=60
while IFS='|' read -r name settings max; do
    [ -z "$name" ] && continue
    CASE="$name"
    fresh
    # shellcheck disable=SC2086
    run_headless $settings
    [ "$STATUS" = 0 ] || case_fail "exit code $STATUS"
    [ "$FRAMES" != none ] && [ "$FRAMES" -ge "$MIN_FRAMES" ] || case_fail "only $FRAMES frames"
    [ "$WARNINGS" -ge 1 ] && [ "$WARNINGS" -le "$max" ] || case_fail "$WARNINGS warnings, expected 1 to $max"
done <<EOF
no audio device|SDL_AUDIODRIVER=no-such-driver|1
no soundfont|SDL_SOUNDFONTS=$WORK/no-such.sf2|1
EOF
MIN_FRAMES=5
fi

# --- One copy per user: a second copy ends at once with 0 and leaves the first
# running; after the first was killed with SIGKILL the next start works and
# the key file it wrote is whole.
if wanted instance; then
use_group 0
CASE="second copy, killed first copy"
fresh
(cd "$PLACE/cwd" && exec env SDL_VIDEODRIVER=dummy $RUNAS "$RUN/game" --frame-stats) >"$WORK/first.log" 2>&1 &
FIRST=$!
E2E_KILL=$FIRST
# Once it runs frames it holds the one copy's place.
frames_run "$FIRST" "$WORK/first.log" 1
kill -0 "$FIRST" 2>/dev/null || case_fail "the first copy ended"
[ -n "$(last_frames "$WORK/first.log")" ] || case_fail "the first copy ran no frame"
run_headless
[ "$STATUS" = 0 ] || case_fail "the second copy ended with $STATUS"
[ "$FRAMES" = 0 ] || case_fail "the second copy ran $FRAMES frames"
kill -0 "$FIRST" 2>/dev/null || case_fail "the first copy ended when the second started"
kill -9 "$FIRST"
wait "$FIRST" 2>/dev/null
cp "$RUN/key.ini" "$WORK/key.saved"
run_headless
[ "$STATUS" = 0 ] || case_fail "the start after SIGKILL ended with $STATUS"
[ "$FRAMES" != none ] && [ "$FRAMES" -ge 1 ] || case_fail "the start after SIGKILL ran $FRAMES frames"
cmp -s "$RUN/key.ini" "$WORK/key.saved" || case_fail "key.ini changed"
grep -c '^key[0-7]=' "$RUN/key.ini" | grep -qx 32 || case_fail "key.ini is not whole"
fi

# --- key.ini damaged. For each case: how the probe (the programs' own key
# file code) reads the slots; the game starts, answers the built-in menu keys
# (Esc twice on the title ends it with 0) and leaves the file as it was; the
# key tool takes five keys for 1P and then has written a good file, or, where
# the file cannot be written, left it exactly as it was.
ALL_NONE=$(printf -- '-1 %.0s' $(seq 32) | sed 's/ $//')
DEFAULTS="39 37 40 38 13 -128 -128 -128 68 65 83 87 16 -128 -128 -128 75 72 74 85 86 -128 -128 -128 102 100 98 104 99 -128 -128 -128"
NEW_1P="76 74 75 73 90"  # L J K I Z; slots 5 to 7 keep what was read

default_file() {
    for p in "0 39 37 40 38 13" "1 68 65 83 87 16" "2 75 72 74 85 86" "3 102 100 98 104 99"; do
        set -- $p
        printf '[PLAYER%s]\r\nkey0=%s\r\nkey1=%s\r\nkey2=%s\r\nkey3=%s\r\nkey4=%s\r\nkey5=-128\r\nkey6=-128\r\nkey7=-128\r\n' \
            "$1" "$2" "$3" "$4" "$5" "$6"
    done
}

# The probe's reading of the key file, as RUNAS.
probe_load() {
    (cd "$PLACE/cwd" && timeout "$(seconds 20)" $RUNAS "$RUN/keyconfig_probe" load) 2>&1
}

# Starts program $1 (game or keytool) under X, with the rest as its options,
# and waits for its window, focused; false (the case failed) without one.
start_x() {
    program=$1
    shift
    start_program "$LOG" "$RUN/$program" "$@"
    title=$TITLE
    [ "$program" = keytool ] && title=$KEYTOOL_TITLE
    poll 30 e2e_window_up "$title" || { case_fail "no $program window"; stop_program; return 1; }
    wait_window "$title"
    return 0
}
e2e_window_up() { kill -0 "$PID" 2>/dev/null && find_window "$PID" "$1"; }
# The game under X has drawn its title: it has run frames (with --frame-stats)
# and the picture stands still.
title_up() {
    frames_run "$PID" "$LOG" 2 && [ -n "$(last_frames "$LOG")" ] || { case_fail "the title did not come up"; return 1; }
    still 300
}

# The state of key.ini: its kind and, for a file, its bytes.
key_state() {
    if [ -L "$RUN/key.ini" ]; then
        echo "link to $(readlink "$RUN/key.ini"): $(cksum <"$RUN/key.ini")"
    elif [ -p "$RUN/key.ini" ]; then
        echo fifo
    elif [ -d "$RUN/key.ini" ]; then
        echo "directory: $(ls -A "$RUN/key.ini")"
    else
        echo "file $(stat -c %a "$RUN/key.ini"): $(cksum <"$RUN/key.ini")"
    fi
}

if wanted keys; then
# name | how the probe reads it | whether the key tool's write lands
RUN="$PLACE/run"
LOG="$WORK/run.log"
own_runtime keys ""
while IFS='|' read -r name reads written; do
    [ -z "$name" ] && continue
    CASE="key.ini $name"
    OWNER=""
    RUNAS=""
    fresh
    WITH_X=1
    case $name in
    garbage) default_file | LC_ALL=C tr '\000-\377' '\125-\377\000-\124' >"$RUN/key.ini" ;;
    read-only) default_file >"$RUN/key.ini" && chmod 444 "$RUN/key.ini" ;;
    unreadable)
        default_file >"$RUN/key.ini" && chmod 000 "$RUN/key.ini"
        # The superuser reads anything: an ordinary user then, on the dummy
        # driver, since that user may not open this display.
        if [ "$(id -u)" = 0 ]; then
            [ "$SWITCH" = 1 ] || { case_skip "the superuser reads any file, and no other user is at hand"; continue; }
            RUNAS=$(runas 65534)
            # That user's own program folder, so that key.ini stays beside the program.
            chown -R 65534:65534 "$RUN"
            WITH_X=0
        fi
        ;;
    directory) mkdir "$RUN/key.ini" && echo keep >"$RUN/key.ini/inside" ;;
    fifo) mkfifo "$RUN/key.ini" ;;
    symbolic-link)
        mkdir -p "$PLACE/elsewhere"
        default_file >"$PLACE/elsewhere/keys.ini"
        ln -s "$PLACE/elsewhere/keys.ini" "$RUN/key.ini"
        ;;
    esac
    before=$(key_state)
    expected=$ALL_NONE
    [ "$reads" = defaults ] && expected=$DEFAULTS
    got=$(probe_load)
    [ "$got" = "$expected" ] || case_fail "the slots read as '$got', expected '$expected'"
    [ "$(key_state)" = "$before" ] || case_fail "reading changed key.ini: $(key_state)"

    if [ "$WITH_X" = 0 ]; then
        run_headless
        [ "$STATUS" = 0 ] && [ "$FRAMES" != none ] && [ "$FRAMES" -ge 1 ] ||
            case_fail "the game ended with $STATUS after $FRAMES frames"
        [ "$(key_state)" = "$before" ] || case_fail "the game changed key.ini: $(key_state)"
        echo "faults: [$CASE] keys not typed (an ordinary user may not open this display)"
        continue
    fi

    # The game: its window and title, then Esc twice on the title ends it
    # with 0: the first moves the cursor to the exit item.
    start_x game --frame-stats || continue
    title_up || { stop_program; continue; }
    press Escape "the cursor on the exit item"
    kill -0 "$PID" 2>/dev/null || case_fail "one Esc ended the game"
    hold Escape "the game to end on the second Esc" e2e_ended
    wait_exit 20 "after Esc twice"
    [ "$STATUS" = 0 ] || case_fail "the game did not end with 0 on Esc twice ($STATUS)"
    [ "$(key_state)" = "$before" ] || case_fail "the game changed key.ini: $(key_state)"

    # The key tool: Enter, five keys for 1P, Escape.
    start_x keytool || continue
    for key in Return l j k i z; do press "$key" "the key tool taking $key"; done
    hold Escape "the key tool to end on Escape" e2e_ended
    wait_exit 20 "the key tool after Escape"
    [ "$STATUS" = 0 ] || case_fail "the key tool ended with $STATUS"
    got=$(probe_load)
    if [ "$written" = yes ]; then
        rest=${expected#* * * * * }
        [ "$got" = "$NEW_1P $rest" ] || case_fail "after the key tool the slots read '$got'"
        grep -c '^key[0-7]=' "$RUN/key.ini" | grep -qx 32 || case_fail "the key tool's file is not whole"
        [ "$name" = symbolic-link ] && { [ -L "$RUN/key.ini" ] || case_fail "the link was replaced by a file"; }
    else
        [ "$(key_state)" = "$before" ] || case_fail "key.ini changed from '$before' to '$(key_state)'"
    fi
done <<EOF
garbage|none|yes
read-only|defaults|no
unreadable|none|no
directory|none|no
fifo|none|no
symbolic-link|defaults|yes
EOF
fi

# --- During a match (under X): SIGTERM and the window manager's close end the
# game with 0 and leave key.ini as it was; focus lost mid-match stops the
# frames (the picture stays as it was) and play goes on after it comes back;
# a key held when focus went and let go while away is not held afterwards.

# Takes the game (window $WID) from the title into a match of four computer
# players on the first map; each key waits for the picture it changes.
into_match() {
    title_up || return 1
    for key in Return Down Down Return Right Down Right Down Right Down Right Return Return; do
        press "$key" "the menus on the way into the match"
    done
    return 0
}
# Whether the picture stands still for $1 ms (within a few seconds).
stands_still() { "$XPICTURE" still "$1" "$(($(seconds 5) * 1000))"; }
# Whether the picture changes $1 times within the deadline of $2 s (scaled).
picture_changes() { "$XPICTURE" changes "$1" "$(($(seconds "$2") * 1000))"; }
# Whether window $1 has the focus; gives it the focus otherwise.
focus_on() {
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    timeout 10 xdotool windowfocus --sync "$1" >/dev/null 2>&1
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}
# Whether the game has run $1 more frames than $FROM (asked with SIGUSR1).
ran_more() {
    e2e_has_run "$PID" "$LOG" $((FROM + $1))
}
other_window() {
    OTHER_WID=$(xdotool search --classname faults-other 2>/dev/null | head -n 1)
    [ -n "$OTHER_WID" ]
}

if wanted match; then
RUN="$PLACE/run"
LOG="$WORK/run.log"
OWNER=""
RUNAS=""
own_runtime match ""
while IFS='|' read -r name how; do
    [ -z "$name" ] && continue
    CASE="$name during a match"
    fresh
    start_x game --frame-stats || continue
    into_match || { stop_program; continue; }
    picture_changes 10 30 || case_fail "the match does not run (the picture stands still)"
    cp "$RUN/key.ini" "$WORK/key.saved"
    saved_time=$(stat -c %Y "$RUN/key.ini")
    case $how in
    term) kill -TERM "$PID" ;;
    close) "$XCLOSE" "$TITLE" >/dev/null || case_fail "no close request sent" ;;
    esac
    wait_exit 20 "after $name"
    [ "$STATUS" = 0 ] || case_fail "the game ended with $STATUS"
    cmp -s "$RUN/key.ini" "$WORK/key.saved" && [ "$(stat -c %Y "$RUN/key.ini")" = "$saved_time" ] ||
        case_fail "key.ini was touched"
    [ "$(ls -A "$RUN" | tr '\n' ' ')" = "data game key.ini keyconfig_probe keytool " ] ||
        case_fail "stray files: $(ls -A "$RUN")"
    stop_program
done <<EOF
SIGTERM|term
window manager's close|close
EOF

CASE="focus lost and regained during a match"
fresh
if start_x game --frame-stats && into_match; then
    GAME_WID=$WID
    picture_changes 10 30 || case_fail "the match does not run"
    xlogo -name faults-other -geometry 200x200+10+10 >/dev/null 2>&1 &
    OTHER=$!
    E2E_KILL=$OTHER
    wait_for 30 "the other window" other_window
    wait_for 30 "the focus on the other window" focus_on "$OTHER_WID"
    # Away, the frames stop: the picture comes to stand still, and stays so.
    poll 30 stands_still 500 || case_fail "frames went on while away"
    "$XPICTURE" changes 1 1500 && case_fail "frames ran while away"
    wait_for 30 "the focus back on the game" focus_on "$GAME_WID"
    picture_changes 10 30 || case_fail "play did not go on after focus came back"
    # Back to the title (Esc), then Down held while focus goes and let go away.
    hold Escape "the title after Esc (a picture standing still)" stands_still 300
    before=$(picture)
    xdotool keydown Down
    "$XPICTURE" changed "$before" "$(($(seconds 30) * 1000))" >/dev/null || case_fail "Down did not move the cursor"
    wait_for 30 "the focus on the other window" focus_on "$OTHER_WID"
    xdotool keyup Down
    wait_for 30 "the focus back on the game" focus_on "$GAME_WID"
    # Some frames for the title to settle, then 60 more frames in which a key
    # still held would run the cursor.
    FROM=0
    wait_for 30 "a frame after focus came back" ran_more 0
    FROM=$(last_frames "$LOG")
    wait_for 30 "frames after focus came back" ran_more 5
    settled=$(picture)
    FROM=$(last_frames "$LOG")
    wait_for 60 "60 frames on the title" ran_more 60
    [ "$(picture)" = "$settled" ] || case_fail "a key stayed held after focus came back (the cursor runs)"
    kill "$OTHER" 2>/dev/null
    wait "$OTHER" 2>/dev/null
    E2E_KILL=""
    "$XCLOSE" "$TITLE" >/dev/null
    wait_exit 20 "after the close request"
    [ "$STATUS" = 0 ] || case_fail "the game ended with $STATUS"
    grep -q frame-stats "$LOG" || case_fail "no figures"
fi
fi

failures=$(wc -l <"$WORK/failures")
[ "$failures" = 0 ] || fail "$failures failure(s): $(cat "$WORK/failures")"
[ -s "$WORK/skipped" ] && skip "every other case passed; skipped: $(cat "$WORK/skipped")"
echo PASS
exit 0
