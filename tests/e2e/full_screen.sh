#!/bin/sh
# Full screen on common screen sizes, each on an X server of its own: the
# title fills the screen's height with its shape kept, centred, and every
# one-pixel grid line of its backdrop is equally wide across the screen
# (a sharp enlargement, not uneven nearest-neighbour columns); where the
# height is a whole multiple (1280 x 960) the picture is exactly 2x; with
# --integer-scale it stays at the largest whole scale. Xvfb's OpenGL is drawn
# in software, where the game keeps whole scales unless --sharp-scale asks
# for the enlargement.
# usage: sh full_screen.sh <folder of the built programs> <scratch folder>
# (an inner run "sh full_screen.sh --case <bin> <work> OPTION W H SCALE"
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
    poll 30 shot_ok "$5" "$6" "$7" || fail "$size $option: $(cat "$WORK/probe.out")"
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

path, want_w, want_h, scale = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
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
# Backdrop row 1, the one row that is grid alone: cells of (8, 10, 26) split
# by one-pixel lines of (26, 29, 55). A line's width on the screen is its
# summed coverage over the cell colour.
y = top + int(1 * scale + scale / 2)
cell, line = 8 + 10 + 26, 26 + 29 + 55
widths = []
for gx in range(0, 640, 32):
    centre = left + int((gx + 0.5) * scale)
    total = 0.0
    for x in range(max(left, centre - int(scale) - 2), min(right, centre + int(scale) + 3)):
        total += max(0.0, min(1.0, (sum(at(x, y)) - cell) / float(line - cell)))
    widths.append(total)
if min(widths) < scale - 0.3 or max(widths) > scale + 0.3:
    print("grid lines %s wide, expected %.2f each" % (" ".join("%.2f" % v for v in widths), scale)); sys.exit(1)
if scale == int(scale):
    # A whole scale: pure colours, no blending at the line's edges.
    for gx in range(0, 640, 32):
        for k in range(int(scale)):
            if at(left + gx * int(scale) + k, y) != (26, 29, 55):
                print("line at %d: %s, not the line colour" % (gx, at(left + gx * int(scale) + k, y))); sys.exit(1)
print("ok")
PY

# size, extra option, picture width and height, scale
for case in "1280x720|--sharp-scale|960|720|1.5" "1366x768|--sharp-scale|1024|768|1.6" \
            "1280x960||1280|960|2" "1280x960|--sharp-scale|1280|960|2" "1280x720|--integer-scale|640|480|1" \
            "1280x720||640|480|1"; do
    IFS='|' read -r size option pw ph scale <<EOC
$case
EOC
    sh "$WITH_XVFB" -screen "${size}x24" sh "$0" --case "$BIN" "$WORK" "$option" "$pw" "$ph" "$scale" || exit 1
done
echo "PASS"
exit 0
