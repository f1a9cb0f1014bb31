#!/bin/sh
# What a desktop throws at the real programs, case by case from tables: every
# data file missing, replaced by garbage, cut in half, a FIFO, a link to
# /dev/zero and a sparse file of 1 GiB; a MIDI file whose meta event runs past
# its track, WAV headers that lie about the file; key.ini unreadable,
# read-only, a directory, a FIFO, a symbolic link, empty or garbage; no audio
# device and no soundfont; a second copy, a first copy killed with SIGKILL,
# another user squatting the single-instance names. Each case asserts that
# the program keeps working or fails with a clear message, and that nothing
# saved is lost.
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
CWD="$PLACE/cwd"
RUNAS=""
# FAULT_SECTIONS picks sections (data audio instance keys match squatter); all
# but squatter by default, which is a test of its own (it needs another user).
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

# Runs the game headless (no display at all) from the folder CWD with
# --frame-stats until it has
# run MIN_FRAMES frames (60 s at most, scaled), or until it ends by itself,
# then ends it with SIGTERM. Sets STATUS (its exit code; "hang" when SIGTERM
# did not end it in 20 s), TERM_TENTHS (tenths of a second it took to end
# after SIGTERM), FRAMES (frames run, from --frame-stats) and WARNINGS
# (warnings written). With LIMIT_KB set, the game runs under that memory
# limit. Extra arguments go first, as environment settings (VAR=value) for
# the run.
MIN_FRAMES=5
run_headless() {
    : >"$LOG"
    (cd "$CWD" && { [ -z "${LIMIT_KB:-}" ] || ulimit -v "$LIMIT_KB"; } &&
        exec env -u DISPLAY SDL_VIDEODRIVER=dummy "$@" $RUNAS "$RUN/game" --frame-stats) >>"$LOG" 2>&1 &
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
    TERM_TENTHS=$n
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
# Sets RUN, LOG, CWD, OWNER, RUNAS and the runtime folder for group $1:
# groups that run side by side share no file they write, no folder they
# start in and no display.
use_group() {
    RUN="$PLACE/run-$1"
    LOG="$WORK/run-$1.log"
    CWD="$PLACE/cwd-$1"
    mkdir -p "$CWD" && chmod 777 "$CWD" || fail "no folder to start group $1 in"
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

# The 30 bytes of a MIDI file whose meta event runs past its track; a WAV
# header claiming 1 GiB of data in a file of 4 KiB.
STUCK_MIDI=4d546864000000060000000100604d54726b0000000800ff7f7f00ff2f00
write_hex() {
    rest=$1
    : >"$2"
    while [ -n "$rest" ]; do
        pair=${rest%"${rest#??}"}
        rest=${rest#??}
        # shellcheck disable=SC2059
        printf "\\$(printf %03o "0x$pair")" >>"$2"
    done
}
write_lying_wav() {
    write_hex 524946462400004057415645666d742010000000010001002256000044ac0000020010006461746100000040 "$1"
    head -c 4052 /dev/zero >>"$1"
}

# --- Data files: each one missing, garbage (every byte changed), cut in half,
# a FIFO, a link to /dev/zero and a sparse file of 1 GiB; the MIDI files also
# as the 30 bytes above, the WAV file with the lying header. None may block the
# start-up. The four sprite files end the program at once with exit code 1 and
# a warning naming the file; with any other file the title comes up and runs,
# and every warning names the file (maps are read only by the map select and
# the match); a file that is no regular file is said to be so. With the 30
# bytes the game ends within 2 s of SIGTERM (longer where E2E_SLOW says the
# build is slow). The window icons only change the window's icon, without a
# warning.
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
    fifo) rm -f "$RUN/$file" && mkfifo -m 644 "$RUN/$file" ;;
    zero) rm -f "$RUN/$file" && ln -s /dev/zero "$RUN/$file" ;;
    huge) rm -f "$RUN/$file" && truncate -s 1073741824 "$RUN/$file" ;;
    stuck) write_hex "$STUCK_MIDI" "$RUN/$file" ;;
    lying) write_lying_wav "$RUN/$file" ;;
    esac
    [ -n "$OWNER" ] && chown -h "$OWNER:$OWNER" "$RUN/$file" 2>/dev/null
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
    data/icon.bmp | data/keytool-icon.bmp)
        # Only the window's icon: the desktop's own takes its place, unsaid.
        [ "$STATUS" = 0 ] || case_fail "exit code $STATUS, expected 0"
        [ "$FRAMES" != none ] && [ "$FRAMES" -ge 1 ] || case_fail "the title did not come up ($FRAMES frames)"
        [ "$WARNINGS" = 0 ] || case_fail "$WARNINGS warnings"
        ;;
    *)
        [ "$STATUS" = 0 ] || case_fail "exit code $STATUS, expected 0"
        [ "$FRAMES" != none ] && [ "$FRAMES" -ge 1 ] || case_fail "the title did not come up ($FRAMES frames)"
        [ "$WARNINGS" -le 3 ] || case_fail "$WARNINGS warnings"
        case $kind in missing | fifo | zero | huge | stuck | lying)
            [ "${file%.mpd}" = "$file" ] && [ "$WARNINGS" = 0 ] && case_fail "no warning" ;;
        esac
        ;;
    esac
    case $kind in
    fifo | zero)
        [ "${file%.mpd}" = "$file" ] && [ "${file%icon.bmp}" = "$file" ] && ! grep -F "$file" "$LOG" | grep -q "not a regular file" &&
            case_fail "no word of a file that is not regular"
        ;;
    huge)
        [ "${file%.mpd}" = "$file" ] && [ "${file%icon.bmp}" = "$file" ] && ! grep -F "$file" "$LOG" | grep -q "1073741824 bytes, more than" &&
            case_fail "no word of the size"
        ;;
    stuck) [ "$TERM_TENTHS" -le $((20 * E2E_SLOW)) ] || case_fail "it took $TERM_TENTHS tenths of a second to end after SIGTERM" ;;
    esac
}
if wanted data; then
: >"$WORK/data-cases"
for path in "$PLACE"/pristine/data/*; do
    name=data/$(basename "$path")
    for kind in missing garbage half fifo zero huge; do echo "$name $kind" >>"$WORK/data-cases"; done
    case $name in
    *.mid) echo "$name stuck" >>"$WORK/data-cases" ;;
    *.wav) echo "$name lying" >>"$WORK/data-cases" ;;
    esac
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

# The game's own files with too little memory for the synthesiser (it then
# fails in the audio thread, over and over): SIGTERM still ends the game
# within 2 s, and standard error gets a few lines, not millions. Sanitizer
# builds cannot run under a memory limit: skipped there.
if grep -q __asan_init "$RUN/game" 2>/dev/null; then
    echo "faults: a sanitizer build: memory limit cases skipped"
else
    for LIMIT_KB in 200000 300000 400000; do
        CASE="the game's files in $LIMIT_KB KiB of memory"
        fresh
        MIN_FRAMES=5
        run_headless
        LIMIT_KB=""
        [ "$STATUS" = hang ] && case_fail "SIGTERM did not end the game"
        [ "$TERM_TENTHS" -le $((20 * E2E_SLOW)) ] || case_fail "it took $TERM_TENTHS tenths of a second to end after SIGTERM"
        [ "$(wc -l <"$LOG")" -le 50 ] || case_fail "$(wc -l <"$LOG") lines on standard error"
    done
fi
LIMIT_KB=""
fi

# --- One copy per user: a second copy ends at once with 0 and leaves the first
# running; after the first was killed with SIGKILL the next start works and
# the key file it wrote is whole.
if wanted instance; then
use_group 0
CASE="second copy, killed first copy"
fresh
: >"$WORK/first.log"
(cd "$PLACE/cwd" && exec env SDL_VIDEODRIVER=dummy $RUNAS "$RUN/game" --frame-stats) >>"$WORK/first.log" 2>&1 &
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

# --- Another local user squats the single-instance names: the abstract
# socket name anyone could bind, and (with no XDG_RUNTIME_DIR) the per-user
# folder under TMPDIR, made first and open to all, with a socket in it. The
# game starts all the same, and the squatter receives nothing, not even when
# a second copy starts. Needs a user to act as: without one (inside a user
# namespace, say) the case is skipped, never passed. What that user touches
# lies in PLACE, which it can enter wherever the checkout lies.
if wanted squatter; then
SQUATTER_UID=65534
if [ "$(id -u)" = "$SQUATTER_UID" ] || ! other_user_works "$SQUATTER_UID"; then
    note "cannot act as another user here: squatter cases skipped"
    [ "$SECTIONS" = squatter ] && skip "no other user to squat the names"
else
    [ "$PLACE" = "$WORK" ] && { shared_scratch; PLACE=$SCRATCH; }
    RUN="$PLACE/run"
    LOG="$WORK/run.log"
    CWD="$PLACE/cwd"
    OWNER=""
    RUNAS=""
    mkdir -p "$PLACE/tmp" "$PLACE/cwd" && chmod 1777 "$PLACE/tmp" && chmod 777 "$PLACE/cwd"
    [ -d "$PLACE/pristine" ] || { cp -R "$WORK/pristine" "$PLACE/pristine" 2>/dev/null || fail "no programs in $PLACE"; }
    # The system's Python (one under the superuser's home is not the other
    # user's to run), and a copy of the script that user can read.
    SQUATTER_PYTHON=/usr/bin/python3
    [ -x "$SQUATTER_PYTHON" ] || SQUATTER_PYTHON=$(command -v python3)
    cp "$(dirname "$0")/tools/squatter.py" "$PLACE/squatter.py" && chmod 644 "$PLACE/squatter.py"
    squatter_ready() { [ -e "$PLACE/squatter.ready" ]; }
    while IFS='|' read -r name where; do
        [ -z "$name" ] && continue
        CASE="squatter: $name"
        fresh
        own_runtime squatter ""
        rm -rf "$PLACE/tmp/trail-arena-$(id -u)" "$PLACE/squatter.ready" "$PLACE/squatter.ready.stop"
        folder=""
        settings=""
        if [ "$where" = tmpdir ]; then
            folder="$PLACE/tmp/trail-arena-$(id -u)"
            settings="XDG_RUNTIME_DIR= TMPDIR=$PLACE/tmp"
        fi
        : >"$PLACE/squatter.result"
        chmod 666 "$PLACE/squatter.result"
        chmod 777 "$PLACE"
        # It listens until told to stop (after both copies ran), a few minutes at most.
        setpriv --reuid=$SQUATTER_UID --regid=$SQUATTER_UID --clear-groups \
            "$SQUATTER_PYTHON" "$PLACE/squatter.py" "$(id -u)" "$TITLE:ElMutex" "$folder" \
            "$PLACE/squatter.result" "$(seconds 300)" "$PLACE/squatter.ready" 2>"$WORK/squatter.log" &
        SQUATTER=$!
        E2E_KILL=$SQUATTER
        poll 30 squatter_ready || case_fail "the squatter did not start: $(cat "$WORK/squatter.log")"
        # The first copy holds the one copy's place once it runs frames.
        # shellcheck disable=SC2086
        : >"$WORK/first.log"
        (cd "$PLACE/cwd" && exec env $settings SDL_VIDEODRIVER=dummy "$RUN/game" --frame-stats) >>"$WORK/first.log" 2>&1 &
        FIRST=$!
        frames_run "$FIRST" "$WORK/first.log" 1
        # shellcheck disable=SC2086
        run_headless $settings
        kill -0 "$FIRST" 2>/dev/null || case_fail "the game did not start: $(cat "$WORK/first.log")"
        kill -TERM "$FIRST" 2>/dev/null
        wait "$FIRST" 2>/dev/null
        : >"$PLACE/squatter.ready.stop"
        wait "$SQUATTER"
        E2E_KILL=""
        got=$(cat "$PLACE/squatter.result")
        [ "$got" = 0 ] || case_fail "the squatter received '$got' connection(s): $(cat "$WORK/squatter.log")"
        case $where in
        runtime)
            [ "$STATUS" = 0 ] && [ "$FRAMES" = 0 ] || case_fail "the second copy ran $FRAMES frames ($STATUS)"
            ;;
        tmpdir)
            grep -q "single instance: no lock" "$WORK/first.log" || case_fail "no word that the lock folder is not ours"
            [ "$STATUS" = 0 ] && [ "$FRAMES" != none ] && [ "$FRAMES" -ge 1 ] ||
                case_fail "a copy did not start ($STATUS, $FRAMES frames)"
            ;;
        esac
        chmod 755 "$PLACE"
    done <<EOF
the abstract socket name|runtime
the folder under TMPDIR|tmpdir
EOF
fi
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
# With BOX=1 a warning box comes first: it is closed as its user would.
BOX=0
start_x() {
    program=$1
    shift
    start_program "$LOG" "$RUN/$program" "$@"
    if [ "$BOX" = 1 ] && ! poll 30 box_closed; then
        case_fail "no warning box"
        stop_program
        return 1
    fi
    title=$TITLE
    [ "$program" = keytool ] && title=$KEYTOOL_TITLE
    poll 30 e2e_window_up "$title" || { case_fail "no $program window"; stop_program; return 1; }
    wait_window "$title"
    return 0
}
# Whether the warning box was there and got the close request.
box_closed() {
    kill -0 "$PID" 2>/dev/null || return 1
    "$XCLOSE" "$WARNING" >/dev/null 2>&1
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
# name | how the probe reads it | whether the key tool's write lands | the
# game's word on key.ini, "" for none
RUN="$PLACE/run"
LOG="$WORK/run.log"
own_runtime keys ""
while IFS='|' read -r name reads written word; do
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
    empty) : >"$RUN/key.ini" ;;
    user-owned)
        # The user's file, saved by the superuser: it stays the user's.
        [ "$(id -u)" = 0 ] || { echo "faults: not the superuser, $CASE skipped"; continue; }
        default_file >"$RUN/key.ini" && chown 65534:65534 "$RUN/key.ini" && chmod 640 "$RUN/key.ini"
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
        [ -z "$word" ] || [ "$(grep -c "$WARNING: LoadKeyConfig : .*key.ini: $word" "$LOG")" = 1 ] ||
            case_fail "no single warning that key.ini is '$word'"
        echo "faults: [$CASE] keys not typed (an ordinary user may not open this display)"
        continue
    fi

    # The game: its window (and its warning box, closed) and title, then Esc
    # twice on the title ends it with 0: the first moves the cursor to the
    # exit item.
    BOX=0
    [ -n "$word" ] && BOX=1
    start_x game --frame-stats || continue
    BOX=0
    title_up || { stop_program; continue; }
    press Escape "the cursor on the exit item"
    kill -0 "$PID" 2>/dev/null || case_fail "one Esc ended the game"
    hold Escape "the game to end on the second Esc" e2e_ended
    wait_exit 20 "after Esc twice"
    [ "$STATUS" = 0 ] || case_fail "the game did not end with 0 on Esc twice ($STATUS)"
    [ "$(key_state)" = "$before" ] || case_fail "the game changed key.ini: $(key_state)"
    if [ -n "$word" ]; then
        [ "$(grep -c "$WARNING: LoadKeyConfig : .*key.ini: $word; the built-in keys are used" "$LOG")" = 1 ] ||
            case_fail "no single warning that key.ini is '$word'"
    else
        grep -q "$WARNING" "$LOG" && case_fail "a warning: $(grep "$WARNING" "$LOG")"
    fi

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
        [ "$name" = user-owned ] && { [ "$(stat -c '%u %g %a' "$RUN/key.ini")" = "65534 65534 640" ] ||
            case_fail "the superuser's save took key.ini from its user: $(stat -c '%u %g %a' "$RUN/key.ini")"; }
        grep -q "could not save" "$LOG" && case_fail "the key tool said: $(grep "could not save" "$LOG")"
    else
        [ "$(key_state)" = "$before" ] || case_fail "key.ini changed from '$before' to '$(key_state)'"
        grep -q "keytool: could not save .*key.ini: " "$LOG" || case_fail "the key tool did not say the save failed"
    fi
done <<EOF
garbage|none|yes|
read-only|defaults|no|
unreadable|defaults|no|cannot open (Permission denied)
directory|defaults|no|not a regular file
fifo|defaults|no|not a regular file
symbolic-link|defaults|yes|
empty|none|yes|
user-owned|defaults|yes|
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

# The 30-byte MIDI file in the title's music: after its warning box, the
# title's exit item (Esc twice) ends the game within 2 s (longer where
# E2E_SLOW says the build is slow).
CASE="the 30-byte MIDI file, the exit item"
fresh
write_hex "$STUCK_MIDI" "$RUN/data/bgm0.mid"
BOX=1
if start_x game --frame-stats && title_up; then
    press Escape "the cursor on the exit item"
    START=$(date +%s%N)
    hold Escape "the game to end on the exit item" e2e_ended
    END=$(date +%s%N)
    [ $(((END - START) / 1000000)) -le $((2000 * E2E_SLOW)) ] ||
        case_fail "the game took $(((END - START) / 1000000)) ms to end after the exit item"
    grep -q "data/bgm0.mid: not a whole standard MIDI file" "$LOG" || case_fail "no word of the MIDI file"
fi
BOX=0
stop_program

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
