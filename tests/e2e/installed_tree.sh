#!/bin/sh
# The installed tree: `cmake --install` into a fresh prefix puts both programs,
# data/, the commands, a desktop entry and an icon for each program and the
# README in place; the commands run from any working directory, find their
# data and keep key.ini beside the programs; with the program folder read-only
# (a system-wide install) both use one per-user file under $XDG_CONFIG_HOME or
# ~/.config instead, and agree on it.
# usage: sh installed_tree.sh <folder of the built programs> <scratch folder>
set -u
. "$(dirname "$0")/lib.sh"
e2e_init installed_tree "$@"
BUILD=$(cd "$BIN/.." && pwd)
# As the superuser, the read-only case runs the programs as another user, who
# may not enter the checkout's folders (a home folder of mode 0700): the tree
# is installed into a fresh folder under /tmp that any user can enter.
SWITCH=0
PLACE=$WORK
if [ "$(id -u)" = 0 ] && other_user_works 65534; then
    SWITCH=1
    shared_scratch
    PLACE=$SCRATCH
fi
PREFIX="$PLACE/prefix"
PROGRAMS="$PREFIX/lib/trail-arena"
TITLE="elサンプル"
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || fail "cmake --install failed"

for f in lib/trail-arena/game lib/trail-arena/keytool lib/trail-arena/data/spr0.spr \
    lib/trail-arena/data/titleback.bmp lib/trail-arena/data/bgm0.mid \
    share/applications/trail-arena.desktop share/applications/trail-arena-keytool.desktop \
    share/icons/hicolor/scalable/apps/trail-arena.svg share/icons/hicolor/scalable/apps/trail-arena-keytool.svg \
    share/doc/trail-arena/README.md; do
    [ -s "$PREFIX/$f" ] || fail "$f not installed"
done
[ -x "$PREFIX/bin/trail-arena" ] || fail "no trail-arena command"
[ -x "$PREFIX/bin/trail-arena-keytool" ] || fail "no trail-arena-keytool command"
[ -e "$PROGRAMS/key.ini" ] && fail "key.ini installed"
# Each desktop entry starts its command by the installed path and names its icon.
for entry in trail-arena trail-arena-keytool; do
    desktop="$PREFIX/share/applications/$entry.desktop"
    grep -qx "Exec=$PREFIX/bin/$entry" "$desktop" || fail "$entry.desktop does not start $PREFIX/bin/$entry"
    grep -qx "Icon=$entry" "$desktop" || fail "$entry.desktop names no icon $entry"
    grep -qx "Type=Application" "$desktop" || fail "$entry.desktop is no application entry"
    grep -qx "StartupWMClass=$entry" "$desktop" || fail "$entry.desktop names no window class $entry"
    if command -v desktop-file-validate >/dev/null 2>&1; then
        # Errors and warnings fail; hints (a second main category) do not.
        desktop-file-validate "$desktop" >"$WORK/validate.log" 2>&1 || fail "$entry.desktop: $(cat "$WORK/validate.log")"
        grep -E ": (error|warning):" "$WORK/validate.log" && fail "$entry.desktop: $(cat "$WORK/validate.log")"
    else
        note "no desktop-file-validate (desktop-file-utils): $entry.desktop not validated"
    fi
done
# The game's entry offers hosting and joining from the desktop menu, each under its own name.
desktop="$PREFIX/share/applications/trail-arena.desktop"
grep -qx "Actions=host;join;" "$desktop" || fail "trail-arena.desktop offers no host and join actions"
for action in "host:Host an online game:--host" "join:Join an online game:--join"; do
    id=${action%%:*} rest=${action#*:}
    sed -n "/^\[Desktop Action $id\]/,/^\[/p" "$desktop" >"$WORK/action.txt"
    grep -qx "Name=${rest%%:*}" "$WORK/action.txt" || fail "action $id is not named ${rest%%:*}"
    grep -qx "Exec=$PREFIX/bin/trail-arena ${rest#*:}" "$WORK/action.txt" || fail "action $id does not run trail-arena ${rest#*:}"
done

# The game from another working directory under X: its window comes up, no
# file is missing, key.ini lands beside the program, a close request ends it with 0.
start_program "$WORK/game.log" "$PREFIX/bin/trail-arena" --frame-stats
wait_for 30 "the installed game's window" e2e_has_window "$TITLE"
wait_file 30 "$PROGRAMS/key.ini"
frames_run "$PID" "$WORK/game.log" 1 || fail "the installed game ran no frame"
"$XCLOSE" "$TITLE" || fail "could not send the close request"
wait_exit 20 "on the close request"
[ "$STATUS" = 0 ] || fail "the installed game ended with $STATUS"
grep -q "エラー発生" "$WORK/game.log" && fail "the installed game warned: $(grep エラー発生 "$WORK/game.log" | head -1)"
[ -z "$(ls -A "$WORK/cwd")" ] || fail "files written into the working directory: $(ls -A "$WORK/cwd")"

# A read-only program folder. The superuser writes anywhere, so the programs
# run as an ordinary user then; on the dummy driver, since that user may not
# open this display.
rm -f "$PROGRAMS/key.ini"
RUNAS=""
if [ "$(id -u)" = 0 ]; then
    [ "$SWITCH" = 1 ] || skip "the superuser writes into a read-only folder, and this shell cannot run the programs as another user: read-only case not run"
    RUNAS=$(runas 65534)
fi
chmod -R a-w "$PROGRAMS"
HOMEDIR="$PLACE/home"
mkdir -p "$HOMEDIR" "$PLACE/cwd" && chmod 777 "$HOMEDIR" "$PLACE/cwd"

# Runs an installed command ($1) as that user with the given environment
# settings ($2...) until $FILE exists and the program is past reading it,
# then ends it with SIGTERM; sets STATUS. The game tells its frames (it reads
# the keys before the first); the key tool reads them on its first frame and
# tells nothing, so it is given a few seconds.
run_until_file() {
    command=$1
    shift
    log="$WORK/$command-ro.log"
    options=""
    [ "$command" = trail-arena ] && options=--frame-stats
    : >"$log"
    (cd "$PLACE/cwd" && exec env -u XDG_CONFIG_HOME "$@" HOME="$HOMEDIR" SDL_VIDEODRIVER=dummy $RUNAS "$PREFIX/bin/$command" $options) \
        >>"$log" 2>&1 &
    PID=$!
    wait_file 30 "$FILE"
    if [ "$command" = trail-arena ]; then
        frames_run "$PID" "$log" 1 || fail "$command ran no frame"
    else
        poll 2 e2e_ended
    fi
    kill -TERM "$PID" 2>/dev/null
    wait_exit 20 "$command on SIGTERM"
}

for case in xdg home; do
    rm -rf "$HOMEDIR"/.config "$HOMEDIR"/config
    if [ $case = xdg ]; then
        SETTING="XDG_CONFIG_HOME=$HOMEDIR/config"
        FILE="$HOMEDIR/config/trail-arena/key.ini"
    else
        SETTING="XDG_CONFIG_HOME="
        FILE="$HOMEDIR/.config/trail-arena/key.ini"
    fi
    # The key tool starts first: it writes the built-in keys to the per-user file.
    run_until_file trail-arena-keytool "$SETTING"
    [ "$STATUS" = 0 ] || fail "$case: the key tool ended with $STATUS"
    [ -s "$FILE" ] || fail "$case: the key tool wrote no $FILE"
    grep -q '^key0=39' "$FILE" || fail "$case: $FILE does not hold the built-in keys"
    # The game finds that same file (it would write the built-in keys over a missing one).
    printf '[PLAYER0]\r\nkey0=90\r\n' >"$FILE"
    cp "$FILE" "$WORK/user.saved"
    run_until_file trail-arena "$SETTING"
    [ "$STATUS" = 0 ] || fail "$case: the game ended with $STATUS"
    cmp -s "$FILE" "$WORK/user.saved" || fail "$case: the game replaced $FILE"
    grep -q "エラー発生" "$WORK/trail-arena-ro.log" && fail "$case: the game warned: $(grep エラー発生 "$WORK/trail-arena-ro.log" | head -1)"
    # The game first: it creates the file; the key tool then reads it as it is.
    rm -f "$FILE"
    run_until_file trail-arena "$SETTING"
    grep -q '^key0=39' "$FILE" || fail "$case: the game wrote no $FILE"
    printf '[PLAYER1]\r\nkey0=1\r\n' >"$FILE"
    cp "$FILE" "$WORK/user.saved"
    run_until_file trail-arena-keytool "$SETTING"
    cmp -s "$FILE" "$WORK/user.saved" || fail "$case: the key tool replaced $FILE"
    [ -e "$PROGRAMS/key.ini" ] && fail "$case: key.ini written into the read-only program folder"
done
[ -z "$(ls -A "$WORK/cwd")" ] || fail "files written into the working directory: $(ls -A "$WORK/cwd")"
chmod -R u+w "$PROGRAMS"
echo PASS
exit 0
