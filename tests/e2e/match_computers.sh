#!/bin/sh
# The real game under Xvfb: a match of four computer players chosen through
# the menus with the keyboard runs for 10 seconds; its screenshots change from
# one to the next and show trail squares and the figures; Space restarts the
# round (the trails are gone); Esc returns to the title; the title's exit item
# ends the game with 0.
# usage: sh match_computers.sh <folder of the built programs> <scratch folder>
set -u
. "$(dirname "$0")/lib.sh"
e2e_init match_computers "$@"
TITLE="elサンプル"

mkdir -p "$WORK/run" "$WORK/shots" || fail "no scratch folder"
cp "$BIN/game" "$WORK/run/" || fail "no game in $BIN"
cp -r "$BIN/data" "$WORK/run/" || fail "no data in $BIN"
for f in gomi spr0 spr1 spr2 spr3 titleback; do
    convert "$WORK/run/data/$f.bmp" "ppm:$WORK/$f.ppm" || fail "cannot read data/$f.bmp"
done

# Pixel probes over the 640 x 480 picture inside a screenshot of the window
# (placed as the game places it with --integer-scale: centred, whole-factor
# scaled).
probe() {
    python3 - "$WORK" "$@" <<'PY'
import sys

def ppm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    w, h = int(fields[1]), int(fields[2])
    px = data[pos + 1:pos + 1 + w * h * 3]
    return w, h, px

def picture(path):
    w, h, px = ppm(path)
    k = max(1, min(w // 640, h // 480))
    ox, oy = (w - 640 * k) // 2, (h - 480 * k) // 2
    def at(x, y):
        i = ((oy + y * k) * w + ox + x * k) * 3
        return px[i], px[i + 1], px[i + 2]
    return at

def main_colour(path):
    w, h, px = ppm(path)
    counts = {}
    for i in range(0, w * h * 3, 3):
        c = (px[i], px[i + 1], px[i + 2])
        if c != (0, 255, 0):
            counts[c] = counts.get(c, 0) + 1
    return max(counts, key=counts.get)

work, what, args = sys.argv[1], sys.argv[2], sys.argv[3:]
if what == "count":
    # count <shot> <image>: pixels of the image's main colour in the shot
    at = picture(args[0])
    colour = main_colour(work + "/" + args[1] + ".ppm")
    print(sum(1 for y in range(480) for x in range(640) if at(x, y) == colour))
elif what == "differ":
    # differ <a> <b>: pixels that differ between two shots
    a, b = picture(args[0]), picture(args[1])
    print(sum(1 for y in range(480) for x in range(640) if a(x, y) != b(x, y)))
elif what in ("title", "menu"):
    # title <shot>: pixels of the top 200 rows that differ from the backdrop;
    # menu <shot>: the same over the title's three items (192..448 x 240..384)
    at = picture(args[0])
    w, h, px = ppm(work + "/titleback.ppm")
    xs, ys = (range(640), range(200)) if what == "title" else (range(192, 448), range(240, 384))
    bad = 0
    for y in ys:
        for x in xs:
            i = (y * w + x) * 3
            bad += at(x, y) != (px[i], px[i + 1], px[i + 2])
    print(bad)
PY
}

shot() {
    # The whole screen: the full-screen window as the X server shows it.
    timeout 20 import -window root "$WORK/shots/$1.png" 2>/dev/null || fail "screenshot $1 failed"
    convert "$WORK/shots/$1.png" "ppm:$WORK/shots/$1.ppm" || fail "cannot convert screenshot $1"
    echo "$WORK/shots/$1.ppm"
}

# Whether the screen shows the title (its top 200 rows are the backdrop).
title_shown() { [ "$(probe title "$(shot title)")" -eq 0 ]; }
# Whether the trail squares are fewer than a third of $BEFORE.
trails_cleared() {
    AFTER=$(probe count "$(shot space-after)" gomi)
    [ "$AFTER" -lt $((BEFORE / 3)) ]
}

start_program "$WORK/game.log" "$WORK/run/game" --integer-scale
wait_window "$TITLE"
# The title shows once start-up has loaded everything.
wait_for 30 "the title" title_shown

# Start; four players; every row a computer player; map 0; the match.
press Return "the player count"
press Down
press Down
press Return "the player kinds"
for row in 1 2 3 4; do
    press Right "row $row a computer"
    [ $row -lt 4 ] && press Down
done
press Return "the map select"
# Into the match, shot at its start (a computer may crash into a wall soon):
# Enter held until the picture leaves the map select, then two more frames.
MAP_SELECT=$(picture)
match_drawn() { [ "$(picture)" != "$MAP_SELECT" ]; }
hold Return "the match's first picture" match_drawn
frames 2
FIRST=$(shot first)
[ "$(probe title "$FIRST")" -gt 1000 ] || fail "still on a backdrop screen after choosing the match"
figures=0
for p in 0 1 2 3; do
    [ "$(probe count "$FIRST" "spr$p")" -gt 20 ] && figures=$((figures + 1))
done
[ $figures -eq 4 ] || fail "the first match frame shows $figures figures, not 4"

# Ten stretches of play of 60 frames or more each (the picture changed that
# often): every shot differs from the one before; trails grow.
previous=$FIRST
most_trail=0
for n in 1 2 3 4 5 6 7 8 9 10; do
    frames 60
    kill -0 "$PID" 2>/dev/null || fail "game ended during the match"
    current=$(shot "play$n")
    changed=$(probe differ "$previous" "$current")
    [ "$changed" -gt 100 ] || fail "screenshot $n differs from the one before in $changed pixels only"
    trail=$(probe count "$current" gomi)
    [ "$trail" -gt "$most_trail" ] && most_trail=$trail
    previous=$current
done
[ "$most_trail" -gt 1500 ] || fail "no screenshot shows trail squares (at most $most_trail trail pixels)"

# Space: a new round at once, so the trails are gone (a round may also end on
# its own meanwhile; try again on a later round if there were few trails).
restarted=0
for attempt in 1 2 3 4 5 6 7 8 9 10 11 12; do
    BEFORE=$(probe count "$(shot "space$attempt-before")" gomi)
    if [ "$BEFORE" -lt 1500 ]; then
        frames 30
        continue
    fi
    xdotool keydown space
    poll 20 trails_cleared && restarted=1
    xdotool keyup space
    [ $restarted -eq 1 ] && break
done
[ $restarted -eq 1 ] || fail "Space did not clear the trails (before $BEFORE, after ${AFTER:-none})"

# Esc: back to the title with its menu.
hold Escape "the title after Esc" title_shown
still 300
BACK=$(shot back)
[ "$(probe title "$BACK")" -eq 0 ] || fail "Esc did not return to the title"
[ "$(probe menu "$BACK")" -gt 1000 ] || fail "the title shows no menu items"

# The title's exit item ends the game with 0.
press Up "the cursor on the exit item"
hold Return "the game to end on the exit item" e2e_ended
wait_exit 30 "after the exit item"
[ "$STATUS" -eq 0 ] || fail "game left by the exit item ended with $STATUS"
echo "PASS"
exit 0
