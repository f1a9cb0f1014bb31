#!/bin/sh
# Both programs where the only fonts are DejaVu (a font configuration of
# this test's own): the key tool's window shows "1P" and the key names, and
# the game names the missing Japanese-capable font in one warning and plays.
# usage: sh fonts.sh <folder of the built programs> <scratch folder>
set -u
. "$(dirname "$0")/lib.sh"
e2e_init fonts "$@"
KEYTOOL_TITLE="きーこんふぃぐ"
TITLE="elサンプル"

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

start_program "$WORK/run.log" "$WORK/run/keytool"
wait_window "$KEYTOOL_TITLE"
wait_for 30 'the key tool to show "1P"' keytool_drawn
# The key names of 1P's column: VK_RIGHT, VK_LEFT, VK_DOWN, VK_UP, VK_ENTER.
for row in 95 145 195 245 295; do
    [ "$(inked 95 $row 200 $((row + 20)))" -gt 30 ] || fail "no key name in the row at $row"
done
kill "$PID"
wait_exit 30 "the key tool on SIGTERM"
grep -q "no Japanese-capable font found" "$WORK/run.log" || fail "the key tool does not name the missing font"

start_program "$WORK/run.log" "$WORK/run/game" --frame-stats
wait_window "$TITLE"
wait_file 30 "$WORK/run/key.ini"
kill "$PID"
wait_exit 30 "the game on SIGTERM"
[ "$(grep -c "no Japanese-capable font" "$WORK/run.log")" = 1 ] || fail "not one warning naming the missing font"
echo "PASS"
exit 0
