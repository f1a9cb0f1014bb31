#!/bin/sh
# Both programs where the only fonts are DejaVu (a font configuration of
# this test's own): the key tool's window shows "1P" and the key names, and
# the game names the missing Japanese-capable font in one warning and plays.
# usage: sh fonts.sh <folder of the built programs> <scratch folder>
set -u
BIN=${1:?folder of the built programs}
WORK=${2:?scratch folder}
KEYTOOL_TITLE="きーこんふぃぐ"
TITLE="elサンプル"
export LC_ALL=C.UTF-8
export SDL_AUDIODRIVER=dummy
PID=""

cleanup() { [ -n "$PID" ] && kill "$PID" 2>/dev/null; }
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [ -s "$WORK/run.log" ] && sed 's/^/  log: /' "$WORK/run.log" | tail -10
    exit 1
}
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
# Sets WID to the visible window of that name.
has_window() {
    for WID in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        [ "$(xdotool getwindowname "$WID" 2>/dev/null)" = "$1" ] && return 0
    done
    return 1
}

rm -rf "$WORK"
mkdir -p "$WORK/run" "$WORK/fc" || fail "no scratch folder"
cp "$BIN/game" "$BIN/keytool" "$WORK/run/" && cp -R "$BIN/data" "$WORK/run/" || fail "no programs in $BIN"
DEJAVU=/usr/share/fonts/truetype/dejavu
[ -f "$DEJAVU/DejaVuSans.ttf" ] || fail "no DejaVu fonts (tools/deps installs fonts-dejavu-core)"
cat >"$WORK/fc/fonts.conf" <<EOC
<?xml version="1.0"?>
<fontconfig>
  <dir>$DEJAVU</dir>
  <cachedir>$WORK/fc/cache</cachedir>
</fontconfig>
EOC
export FONTCONFIG_FILE="$WORK/fc/fonts.conf"

# Light pixels in a rectangle of the window's picture: drawn text.
inked() {
    python3 - "$WORK/keytool.ppm" "$@" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
fields, pos = [], 0
while len(fields) < 4:
    while data[pos:pos + 1].isspace():
        pos += 1
    end = pos
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[pos:end])
    pos = end
w = int(fields[1])
px = data[pos + 1:]
left, top, right, bottom = (int(v) for v in sys.argv[2:6])
print(sum(1 for y in range(top, bottom) for x in range(left, right) if min(px[(y * w + x) * 3:(y * w + x) * 3 + 3]) > 128))
PY
}
keytool_drawn() {
    timeout 20 import -window "$WID" -depth 8 "ppm:$WORK/keytool.ppm" 2>/dev/null || return 1
    [ "$(inked 95 5 135 30)" -gt 15 ]
}

"$WORK/run/keytool" >"$WORK/run.log" 2>&1 &
PID=$!
wait_for 300 has_window "$KEYTOOL_TITLE" || fail "no key tool window"
wait_for 300 keytool_drawn || fail "the key tool shows no \"1P\""
# The key names of 1P's column: VK_RIGHT, VK_LEFT, VK_DOWN, VK_UP, VK_ENTER.
for row in 95 145 195 245 295; do
    [ "$(inked 95 $row 200 $((row + 20)))" -gt 30 ] || fail "no key name in the row at $row"
done
kill "$PID"
wait "$PID"
PID=""
grep -q "no Japanese-capable font found" "$WORK/run.log" || fail "the key tool does not name the missing font"

"$WORK/run/game" --frame-stats >"$WORK/run.log" 2>&1 &
PID=$!
wait_for 300 has_window "$TITLE" || fail "no game window"
wait_for 300 test -s "$WORK/run/key.ini" || fail "the game did not start"
kill "$PID"
wait "$PID"
PID=""
[ "$(grep -c "no Japanese-capable font" "$WORK/run.log")" = 1 ] || fail "not one warning naming the missing font"
echo "PASS"
exit 0
