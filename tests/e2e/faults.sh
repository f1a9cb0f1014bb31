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
BIN=${1:?folder of the built programs}
WORK=${2:?scratch folder}
PROBE="$BIN/../tests-bin/keyconfig_probe"
TITLE="elサンプル"
KEYTOOL_TITLE="きーこんふぃぐ"
WARNING="エラー発生"
export LC_ALL=C.UTF-8
export SDL_AUDIODRIVER=dummy
PID=""

cleanup() {
    if [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null; then kill -9 "$PID" 2>/dev/null; wait "$PID" 2>/dev/null; fi
    PID=""
    [ -d "$WORK" ] && chmod -R u+rwX "$WORK" 2>/dev/null
}
trap cleanup EXIT
# A failed case is reported and the next one runs; the script fails at the
# end. Failures go to a file, since cases also run in background groups.
case_fail() {
    echo "faults: FAIL [$CASE]: $*" >&2
    [ -s "$LOG" ] && sed 's/^/    /' "$LOG" | tail -8 >&2
    echo "$CASE: $*" >>"$WORK/failures"
}
fatal() {
    echo "faults: $*" >&2
    exit 1
}

rm -rf "$WORK"
mkdir -p "$WORK/pristine" "$WORK/cwd" || fatal "no scratch folder"
cp "$BIN/game" "$BIN/keytool" "$WORK/pristine/" && cp -R "$BIN/data" "$WORK/pristine/" || fatal "no programs in $BIN"
[ -x "$PROBE" ] || fatal "no key file probe at $PROBE"
cp "$PROBE" "$WORK/pristine/"
RUN="$WORK/run"
LOG="$WORK/run.log"
: >"$WORK/failures"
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
    cp -R "$WORK/pristine" "$RUN"
    [ -n "$OWNER" ] && chown -R "$OWNER:$OWNER" "$RUN"
}

# Runs the game headless from another folder until it has had $DELAY seconds,
# or until it ends by itself, then ends it with SIGTERM. Sets STATUS (its exit
# code; "hang" when SIGTERM did not end it in 10 s), TERM_TENTHS (tenths of a
# second it took to end after SIGTERM), FRAMES (frames run, from
# --frame-stats) and WARNINGS (warnings written). Extra arguments go first,
# as environment settings (VAR=value) for the run.
run_headless() {
    (cd "$WORK/cwd" && { [ -z "${LIMIT_KB:-}" ] || ulimit -v "$LIMIT_KB"; } &&
        exec env SDL_VIDEODRIVER=dummy "$@" $RUNAS "$RUN/game" --frame-stats) >"$LOG" 2>&1 &
    PID=$!
    waited=0
    while kill -0 "$PID" 2>/dev/null && [ "$waited" -lt "$DELAY_TENTHS" ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    kill -TERM "$PID" 2>/dev/null
    n=0
    STATUS=hang
    while kill -0 "$PID" 2>/dev/null; do
        n=$((n + 1))
        if [ "$n" -gt 100 ]; then
            kill -9 "$PID" 2>/dev/null
            break
        fi
        sleep 0.1
    done
    wait "$PID"
    code=$?
    [ "$n" -le 100 ] && STATUS=$code
    TERM_TENTHS=$n
    PID=""
    FRAMES=$(sed -n 's/^frame-stats: \([0-9]*\) frames.*/\1/p' "$LOG")
    [ -n "$FRAMES" ] || FRAMES=none
    WARNINGS=$(grep -c "$WARNING" "$LOG")
}

# The start-up cases run in GROUPS background groups, each with its own
# program folder; the game allows one copy per user, so as the superuser each
# group runs as a user of its own, else there is one group.
GROUPS=1
[ "$(id -u)" = 0 ] && command -v setpriv >/dev/null 2>&1 && GROUPS=4
chmod 755 "$WORK" "$WORK/pristine"
chmod 777 "$WORK/cwd"
# The single-instance lock lives in the runtime folder: each group's copy
# gets one of its own (fresh, 0700, owned by the user it runs as), so the
# groups' games never meet.
own_runtime() {
    XDG_RUNTIME_DIR="$WORK/runtime-$1"
    rm -rf "$XDG_RUNTIME_DIR"
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR" || fatal "no runtime folder"
    [ -n "$2" ] && chown "$2:$2" "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
}
# Sets RUN, LOG, OWNER, RUNAS and the runtime folder for group $1.
use_group() {
    RUN="$WORK/run-$1"
    LOG="$WORK/run-$1.log"
    if [ "$GROUPS" -gt 1 ]; then
        OWNER=$((61000 + $1))
        RUNAS="setpriv --reuid=$OWNER --regid=$OWNER --clear-groups"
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

# How long a clean start-up needs on this machine (sanitizer builds are slow),
# with every group starting at once: the time in which each clean start runs
# at least 5 frames, and a half more.
calibrate() {
    CASE="calibration"
    fresh
    run_headless
    echo "$STATUS $FRAMES $WARNINGS" >"$WORK/calibration-$1"
}
seq 0 $((GROUPS - 1)) >"$WORK/groups"
DELAY_TENTHS=5
while :; do
    in_groups calibrate "$WORK/groups"
    slow=$(cat "$WORK"/calibration-* | awk '$2 == "none" || $2 < 5' | head -n 1)
    [ -z "$slow" ] && break
    DELAY_TENTHS=$((DELAY_TENTHS * 2))
    [ "$DELAY_TENTHS" -gt 160 ] && fatal "a clean start did not run 5 frames in 16 s: $slow"
done
bad=$(cat "$WORK"/calibration-* | awk '$1 != 0 || $3 != 0' | head -n 1)
[ -z "$bad" ] || fatal "a clean start ended with status, frames, warnings $bad: $(cat "$WORK"/run-*.log)"
DELAY_TENTHS=$((DELAY_TENTHS * 3 / 2))
echo "faults: start-up cases run $((DELAY_TENTHS / 10)).$((DELAY_TENTHS % 10)) s each, in $GROUPS group(s)"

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
# bytes the game ends within 2 s of SIGTERM. The window icons only change the
# window's icon, without a warning.
data_case() {
    file=$1
    kind=$2
    path="$WORK/pristine/$file"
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
    stuck) [ "$TERM_TENTHS" -le 20 ] || case_fail "it took $TERM_TENTHS tenths of a second to end after SIGTERM" ;;
    esac
}
if wanted data; then
: >"$WORK/data-cases"
for path in "$WORK"/pristine/data/*; do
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
SAVED_DELAY=$DELAY_TENTHS
DELAY_TENTHS=$((DELAY_TENTHS + 15))
while IFS='|' read -r name settings max; do
    [ -z "$name" ] && continue
    CASE="$name"
    fresh
    # shellcheck disable=SC2086
    run_headless $settings
    [ "$STATUS" = 0 ] || case_fail "exit code $STATUS"
    [ "$FRAMES" != none ] && [ "$FRAMES" -ge 20 ] || case_fail "only $FRAMES frames"
    [ "$WARNINGS" -ge 1 ] && [ "$WARNINGS" -le "$max" ] || case_fail "$WARNINGS warnings, expected 1 to $max"
done <<EOF
no audio device|SDL_AUDIODRIVER=no-such-driver|1
no soundfont|SDL_SOUNDFONTS=$WORK/no-such.sf2|1
EOF
DELAY_TENTHS=$SAVED_DELAY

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
        run_headless
        LIMIT_KB=""
        [ "$STATUS" = hang ] && case_fail "SIGTERM did not end the game"
        [ "$TERM_TENTHS" -le 20 ] || case_fail "it took $TERM_TENTHS tenths of a second to end after SIGTERM"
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
(cd "$WORK/cwd" && exec env SDL_VIDEODRIVER=dummy $RUNAS "$RUN/game") >"$WORK/first.log" 2>&1 &
FIRST=$!
sleep "$((DELAY_TENTHS / 10)).$((DELAY_TENTHS % 10))"
kill -0 "$FIRST" 2>/dev/null || case_fail "the first copy ended"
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
# namespace, say) the case is skipped, never passed.
if wanted squatter; then
SQUATTER_UID=65534
if [ "$(id -u)" = "$SQUATTER_UID" ] || ! command -v setpriv >/dev/null 2>&1 ||
    ! setpriv --reuid=$SQUATTER_UID --regid=$SQUATTER_UID --clear-groups true 2>/dev/null; then
    echo "faults: cannot act as another user here: squatter cases skipped"
    [ "$SECTIONS" = squatter ] && exit 77
else
    RUN="$WORK/run"
    LOG="$WORK/run.log"
    OWNER=""
    RUNAS=""
    chmod 755 "$WORK"
    mkdir -p "$WORK/tmp" && chmod 1777 "$WORK/tmp"
    # The system's Python (one under the superuser's home is not the other
    # user's to run), and a copy of the script that user can read wherever
    # the checkout lies.
    SQUATTER_PYTHON=/usr/bin/python3
    [ -x "$SQUATTER_PYTHON" ] || SQUATTER_PYTHON=$(command -v python3)
    cp "$(dirname "$0")/tools/squatter.py" "$WORK/squatter.py" && chmod 644 "$WORK/squatter.py"
    while IFS='|' read -r name where; do
        [ -z "$name" ] && continue
        CASE="squatter: $name"
        fresh
        own_runtime squatter ""
        rm -rf "$WORK/tmp/trail-arena-$(id -u)" "$WORK/squatter.ready"
        folder=""
        settings=""
        if [ "$where" = tmpdir ]; then
            folder="$WORK/tmp/trail-arena-$(id -u)"
            settings="XDG_RUNTIME_DIR= TMPDIR=$WORK/tmp"
        fi
        : >"$WORK/squatter.result"
        chmod 666 "$WORK/squatter.result"
        chmod 777 "$WORK"
        setpriv --reuid=$SQUATTER_UID --regid=$SQUATTER_UID --clear-groups \
            "$SQUATTER_PYTHON" "$WORK/squatter.py" "$(id -u)" "$TITLE:ElMutex" "$folder" \
            "$WORK/squatter.result" $((DELAY_TENTHS / 5 + 4)) "$WORK/squatter.ready" 2>"$WORK/squatter.log" &
        SQUATTER=$!
        n=0
        while [ ! -e "$WORK/squatter.ready" ] && [ "$n" -lt 100 ]; do
            n=$((n + 1))
            sleep 0.1
        done
        [ -e "$WORK/squatter.ready" ] || case_fail "the squatter did not start: $(cat "$WORK/squatter.log")"
        # shellcheck disable=SC2086
        (cd "$WORK/cwd" && exec env $settings SDL_VIDEODRIVER=dummy "$RUN/game") >"$WORK/first.log" 2>&1 &
        FIRST=$!
        # Until the first copy has taken its lock (or said it has none).
        n=0
        until ls "$XDG_RUNTIME_DIR"/instance-*.sock >/dev/null 2>&1 ||
            grep -q "single instance: no lock" "$WORK/first.log"; do
            n=$((n + 1))
            [ "$n" -gt 200 ] && break
            sleep 0.1
        done
        # shellcheck disable=SC2086
        run_headless $settings
        kill -0 "$FIRST" 2>/dev/null || case_fail "the game did not start: $(cat "$WORK/first.log")"
        kill -TERM "$FIRST" 2>/dev/null
        wait "$FIRST" 2>/dev/null
        wait "$SQUATTER"
        got=$(cat "$WORK/squatter.result")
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
        chmod 755 "$WORK"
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
# the file cannot be written, left it exactly as it was and said that the
# save failed. A file that cannot be read at all gives the built-in keys, and
# the game says so once, in its warning box and on standard error.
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
    (cd "$WORK/cwd" && timeout 20 $RUNAS "$RUN/keyconfig_probe" load) 2>&1
}

# The window of process $PID named $1; sets WID (empty when there is none).
find_window() {
    WID=""
    for w in $(xdotool search --pid "$PID" 2>/dev/null); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && WID=$w && break
    done
}
# Waits for that window, lets start-up finish (the display set-up may make the
# window anew), then finds it again and gives it the focus; sets WID.
window_of() {
    WID=""
    n=0
    while [ -z "$WID" ]; do
        n=$((n + 1))
        [ "$n" -gt 150 ] && return 1
        kill -0 "$PID" 2>/dev/null || return 1
        sleep 0.1
        find_window "$1"
    done
    sleep 1.5
    find_window "$1"
    [ -n "$WID" ] || return 1
    xdotool windowmap --sync "$WID" 2>/dev/null
    timeout 10 xdotool windowfocus --sync "$WID" 2>/dev/null
    return 0
}
# A key held for $2 seconds: over a few frames, but shorter than the menus'
# auto-repeat (12 frames of the game).
press() {
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
    sleep 0.25
}
# Waits up to 15 s for the warning box, then closes it as its user would;
# false when none came.
close_warning_box() {
    n=0
    until "$XCLOSE" "$WARNING" >/dev/null 2>&1; do
        n=$((n + 1))
        [ "$n" -gt 150 ] && return 1
        kill -0 "$PID" 2>/dev/null || return 1
        sleep 0.1
    done
    return 0
}
# Waits up to 10 s for $PID to end; sets STATUS ("running" if it did not).
wait_end() {
    n=0
    STATUS=running
    while kill -0 "$PID" 2>/dev/null; do
        n=$((n + 1))
        [ "$n" -gt 100 ] && return
        sleep 0.1
    done
    wait "$PID"
    STATUS=$?
    PID=""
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
RUN="$WORK/run"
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
            command -v setpriv >/dev/null 2>&1 || { echo "faults: no setpriv, $CASE skipped"; continue; }
            RUNAS="setpriv --reuid=65534 --regid=65534 --clear-groups"
            # That user's own program folder, so that key.ini stays beside the program.
            chmod 755 "$WORK"
            chown -R 65534:65534 "$RUN"
            WITH_X=0
        fi
        ;;
    directory) mkdir "$RUN/key.ini" && echo keep >"$RUN/key.ini/inside" ;;
    fifo) mkfifo "$RUN/key.ini" ;;
    symbolic-link)
        mkdir -p "$WORK/elsewhere"
        default_file >"$WORK/elsewhere/keys.ini"
        ln -s "$WORK/elsewhere/keys.ini" "$RUN/key.ini"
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

    # The game: its window (and its warning box, closed), then Esc twice on
    # the title ends it with 0.
    (cd "$WORK/cwd" && exec "$RUN/game") >"$LOG" 2>&1 &
    PID=$!
    if [ -n "$word" ] && ! close_warning_box; then
        case_fail "no warning box"
    fi
    if ! window_of "$TITLE"; then
        case_fail "no game window"
        cleanup
        continue
    fi
    presses=0
    while kill -0 "$PID" 2>/dev/null && [ "$presses" -lt 10 ]; do
        press Escape 0.1
        presses=$((presses + 1))
    done
    wait_end
    [ "$STATUS" = 0 ] || case_fail "the game did not end with 0 on Esc twice ($STATUS)"
    [ "$presses" -ge 2 ] || case_fail "one Esc ended the game"
    [ "$(key_state)" = "$before" ] || case_fail "the game changed key.ini: $(key_state)"
    if [ -n "$word" ]; then
        [ "$(grep -c "$WARNING: LoadKeyConfig : .*key.ini: $word; the built-in keys are used" "$LOG")" = 1 ] ||
            case_fail "no single warning that key.ini is '$word'"
    else
        grep -q "$WARNING" "$LOG" && case_fail "a warning: $(grep "$WARNING" "$LOG")"
    fi

    # The key tool: Enter, five keys for 1P, Escape.
    (cd "$WORK/cwd" && exec "$RUN/keytool") >"$LOG" 2>&1 &
    PID=$!
    if ! window_of "$KEYTOOL_TITLE"; then
        case_fail "no key tool window"
        cleanup
        continue
    fi
    for key in Return l j k i z; do press "$key" 0.3; done
    press Escape 0.3
    wait_end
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
# players on the first map.
into_match() {
    for key in Return Down Down Return Right Down Right Down Right Down Right Return Return; do
        press "$key" 0.1
    done
    sleep 1
}
# A picture of the screen (the game covers it; the other window stays put).
shot() {
    timeout 20 import -window root "$1" 2>/dev/null || case_fail "no screenshot"
}
# Whether two pictures are the same, pixel for pixel.
same() {
    [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]
}
start_game_x() {
    (cd "$WORK/cwd" && exec "$RUN/game" "$@") >"$LOG" 2>&1 &
    PID=$!
    window_of "$TITLE" || { case_fail "no game window"; return 1; }
    return 0
}

if wanted match; then
RUN="$WORK/run"
LOG="$WORK/run.log"
OWNER=""
RUNAS=""
own_runtime match ""
while IFS='|' read -r name how; do
    [ -z "$name" ] && continue
    CASE="$name during a match"
    fresh
    start_game_x || continue
    into_match
    shot "$WORK/a.png"
    sleep 0.5
    shot "$WORK/b.png"
    same "$WORK/a.png" "$WORK/b.png" && case_fail "the match does not run (the picture stands still)"
    cp "$RUN/key.ini" "$WORK/key.saved"
    saved_time=$(stat -c %Y "$RUN/key.ini")
    case $how in
    term) kill -TERM "$PID" ;;
    close) "$XCLOSE" "$TITLE" >/dev/null || case_fail "no close request sent" ;;
    esac
    wait_end
    [ "$STATUS" = 0 ] || case_fail "the game ended with $STATUS"
    cmp -s "$RUN/key.ini" "$WORK/key.saved" && [ "$(stat -c %Y "$RUN/key.ini")" = "$saved_time" ] ||
        case_fail "key.ini was touched"
    [ "$(ls -A "$RUN" | tr '\n' ' ')" = "data game key.ini keyconfig_probe keytool " ] ||
        case_fail "stray files: $(ls -A "$RUN")"
    cleanup
done <<EOF
SIGTERM|term
window manager's close|close
EOF

# The 30-byte MIDI file in the title's music: after its warning box, the
# title's exit item (Esc twice) ends the game within 2 s.
CASE="the 30-byte MIDI file, the exit item"
fresh
write_hex "$STUCK_MIDI" "$RUN/data/bgm0.mid"
(cd "$WORK/cwd" && exec "$RUN/game") >"$LOG" 2>&1 &
PID=$!
if ! close_warning_box; then
    case_fail "no warning box"
elif window_of "$TITLE"; then
    press Escape 0.1
    xdotool keydown Escape
    sleep 0.1
    xdotool keyup Escape
    n=0
    while kill -0 "$PID" 2>/dev/null && [ "$n" -lt 100 ]; do
        n=$((n + 1))
        sleep 0.1
    done
    [ "$n" -le 20 ] || case_fail "the game took $n tenths of a second to end after the exit item"
    grep -q "data/bgm0.mid: not a whole standard MIDI file" "$LOG" || case_fail "no word of the MIDI file"
else
    case_fail "no game window"
fi
cleanup

CASE="focus lost and regained during a match"
fresh
if start_game_x --frame-stats; then
    GAME_WID=$WID
    into_match
    xlogo -name faults-other -geometry 200x200+10+10 >/dev/null 2>&1 &
    OTHER=$!
    sleep 1
    OTHER_WID=$(xdotool search --classname faults-other 2>/dev/null | head -n 1)
    [ -n "$OTHER_WID" ] || case_fail "no other window"
    timeout 10 xdotool windowfocus --sync "$OTHER_WID" 2>/dev/null
    sleep 0.5
    shot "$WORK/away1.png"
    sleep 1.5
    shot "$WORK/away2.png"
    same "$WORK/away1.png" "$WORK/away2.png" || case_fail "frames ran while away"
    timeout 10 xdotool windowfocus --sync "$GAME_WID" 2>/dev/null
    sleep 0.5
    shot "$WORK/back.png"
    same "$WORK/away2.png" "$WORK/back.png" && case_fail "play did not go on after focus came back"
    # Back to the title (Esc), then Down held while focus goes and let go away.
    press Escape 0.1
    sleep 0.5
    xdotool keydown Down
    sleep 0.1
    timeout 10 xdotool windowfocus --sync "$OTHER_WID" 2>/dev/null
    sleep 0.3
    xdotool keyup Down
    sleep 0.3
    timeout 10 xdotool windowfocus --sync "$GAME_WID" 2>/dev/null
    sleep 0.5
    shot "$WORK/title1.png"
    sleep 1
    shot "$WORK/title2.png"
    same "$WORK/title1.png" "$WORK/title2.png" || case_fail "a key stayed held after focus came back (the cursor runs)"
    kill "$OTHER" 2>/dev/null
    wait "$OTHER" 2>/dev/null
    "$XCLOSE" "$TITLE" >/dev/null
    wait_end
    [ "$STATUS" = 0 ] || case_fail "the game ended with $STATUS"
    grep -q frame-stats "$LOG" || case_fail "no figures"
fi
fi

failures=$(wc -l <"$WORK/failures")
[ "$failures" = 0 ] || fatal "$failures failure(s)"
echo PASS
exit 0
