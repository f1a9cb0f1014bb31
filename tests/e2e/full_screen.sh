#!/bin/sh
# Full screen on common screen sizes, each on an X server of its own: the
# title fills the screen's height with its shape kept, centred, at the
# largest sharp scale that fits (1.5x on 720 rows, 1.6x on 768, exactly 2x on
# 960); with --integer-scale it stays at the largest whole scale, and the old
# --sharp-scale still starts the game as without it. Xvfb's OpenGL is drawn
# in software, where the game enlarges the picture itself: nearest
# neighbour, every picture column a whole number of screen columns in a
# fixed pattern, so every one-pixel grid line of the title's backdrop is
# exactly as wide and placed as that pattern says, in its pure colour.
# usage: sh full_screen.sh <folder of the built programs> <scratch folder>
# (an inner run "sh full_screen.sh --case <bin> <work> OPTION W H NUM DEN"
# checks one case on the display it is given)
set -u
. "$(dirname "$0")/lib.sh"
TITLE="elサンプル"

# Whether the title is on the screen (the probe's placement holds).
shot_ok() {
    timeout 20 import -window root -depth 8 "ppm:$WORK/shot.ppm" 2>/dev/null || return 1
    python3 "$WORK/probe.py" "$WORK/shot.ppm" "$@" >"$WORK/probe.out" 2>&1
}

if [ "${1:-}" = "--case" ]; then
    e2e_attach full_screen "$2" "$3"
    option=$4
    size=$(xdpyinfo | awk '/dimensions:/ { print $2 }')
    # shellcheck disable=SC2086
    start_program "$WORK/game.log" "$WORK/run/game" $option
    wait_window "$TITLE"
    # The picture settles once the title is drawn; until then probes fail.
    poll 30 shot_ok "$5" "$6" "$7" "$8" || fail "$size $option: $(cat "$WORK/probe.out")"
    cp "$WORK/shot.ppm" "$WORK/title-$size$option.ppm"
    kill "$PID"
    wait_exit 30 "the game on SIGTERM"
    exit 0
fi

e2e_init full_screen "$@"
mkdir -p "$WORK/run" || fail "no scratch folder"
cp "$BIN/game" "$WORK/run/" && cp -R "$BIN/data" "$WORK/run/" || fail "no game in $BIN"

# The probe: the placement and the grid lines of the title's backdrop (one
# picture pixel wide, every 32 pixels) in a screenshot.
cat >"$WORK/probe.py" <<'PY'
import sys

def ppm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[pos + 1:pos + 1 + w * h * 3]

path, want_w, want_h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
num, den = int(sys.argv[4]), int(sys.argv[5])
w, h, px = ppm(path)
def at(x, y):
    i = (y * w + x) * 3
    return px[i], px[i + 1], px[i + 2]
def lit(x, y):
    return sum(at(x, y)) > 0
# The picture's rectangle: the lit columns of the middle row, the lit rows of the middle column.
mid = h // 2
cols = [x for x in range(w) if lit(x, mid)]
rows = [y for y in range(h) if lit(w // 2, y)]
if not cols or not rows:
    print("nothing drawn"); sys.exit(1)
left, right, top, bottom = cols[0], cols[-1] + 1, rows[0], rows[-1] + 1
if (right - left, bottom - top) != (want_w, want_h):
    print("picture %dx%d at (%d, %d), expected %dx%d" % (right - left, bottom - top, left, top, want_w, want_h)); sys.exit(1)
if abs(left - (w - right)) > 1 or abs(top - (h - bottom)) > 1:
    print("not centred: %d..%d of %d, %d..%d of %d" % (left, right, w, top, bottom, h)); sys.exit(1)
# Picture column (or row) c covers the screen's from first(c) up to first(c + 1).
def first(c):
    return (c * num + den - 1) // den
# Backdrop row 1, the one row that is grid alone: cells of (8, 10, 26) split
# by one-pixel lines of (26, 29, 55), every 32 picture columns. Every screen
# row of picture row 1 holds the same.
cell, line = (8, 10, 26), (26, 29, 55)
for y in range(top + first(1), top + first(2)):
    for gx in range(0, 640, 32):
        a, b = left + first(gx), left + first(gx + 1)
        got = [at(x, y) for x in range(a, b)]
        if any(p != line for p in got):
            print("line %d at %d..%d of row %d: %s" % (gx, a, b, y, got)); sys.exit(1)
        if gx > 0 and at(a - 1, y) != cell:
            print("line %d wider on the left (%d: %s)" % (gx, a - 1, at(a - 1, y))); sys.exit(1)
        if at(b, y) != cell:
            print("line %d wider on the right (%d: %s)" % (gx, b, at(b, y))); sys.exit(1)
print("ok")
PY

# size, extra option, picture width and height, scale as a fraction
for case in "1280x720||960|720|3/2" "1366x768||1024|768|8/5" "1280x960||1280|960|2/1" \
            "1280x720|--integer-scale|640|480|1/1" "1280x720|--sharp-scale|960|720|3/2"; do
    IFS='|' read -r size option pw ph scale <<EOC
$case
EOC
    sh "$WITH_XVFB" -screen "${size}x24" sh "$0" --case "$BIN" "$WORK" "$option" "$pw" "$ph" \
        "${scale%/*}" "${scale#*/}" || exit 1
done
echo "PASS"
exit 0
