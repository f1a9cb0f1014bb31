#!/bin/sh
# The real game under Xvfb, started from another working directory, played
# with xdotool through the set-up screens: three players with player 2 a
# computer, map 3, the match, Esc back to the title, the controller set-up
# with player 2 on joystick 3, and the exit item, which ends the game with 0
# within a second. Each screen is captured and compared with the data files
# (items opaque or half transparent over the backdrop, the pointer where the
# choice puts it, the map as composed by the content tool, the random
# picture); the captures are the pictures in docs/, copied there when
# DOCS_DIR names that folder.
# usage: sh game_set_up_scenes.sh <folder of the built programs> <scratch folder>
set -u
. "$(dirname "$0")/lib.sh"
e2e_init game_set_up_scenes "$@"
TITLE="elサンプル"
# The 640 x 480 picture, centred unscaled on the 1280 x 720 screen
# (--integer-scale: whole scales only).
OX=320
OY=120

mkdir -p "$WORK/run" "$WORK/shots" || fail "no scratch folder"
cp "$BIN/game" "$WORK/run/" || fail "no game in $BIN"
cp -R "$BIN/data" "$WORK/run/" || fail "no data in $BIN"
DATA="$WORK/run/data"

# The composed maps, as the map select must show them.
if [ -n "${CONTENT_SHOTS:-}" ] && [ -x "$CONTENT_SHOTS" ]; then
    "$CONTENT_SHOTS" "$WORK/shots" >/dev/null 2>&1 || fail "content tool failed"
else
    fail "CONTENT_SHOTS does not name the content picture tool"
fi

# Colour of a pixel of an image file as "r,g,b".
pixel() {
    convert "$1" -format '%[fx:int(255*p{'"$2"','"$3"'}.r)],%[fx:int(255*p{'"$2"','"$3"'}.g)],%[fx:int(255*p{'"$2"','"$3"'}.b)]' info: 2>/dev/null
}
# Halfway between two "r,g,b" colours, as the half-transparent flats blend.
half() {
    echo "$1,$2" | awk -F, '{ printf "%d,%d,%d", int(($1 + $4) / 2), int(($2 + $5) / 2), int(($3 + $6) / 2) }'
}
# Channels differ by at most one.
near() {
    echo "$1,$2" | awk -F, '{ for (i = 1; i <= 3; i++) { d = $i - $(i + 3); if (d > 1 || d < -1) exit 1 } }'
}

# Captures the picture into $WORK/<name>.png.
# A capture of a screen that stands still: taken once the picture has not
# changed for 300 ms, so that a frame the machine is slow to put on the
# screen is whole.
settled() {
    still 300
    capture "$1"
}
capture() {
    import -window root -crop 640x480+$OX+$OY +repage -strip -define png:exclude-chunks=date,time \
        "$WORK/$1.png" 2>/dev/null || fail "cannot capture $1"
}

# Expects the texel (u, v) of a data picture drawn at screen (x, y) of a
# capture: opaque, or half over the backdrop. A probe on a transparent texel
# would prove nothing.
expect_texel() { # capture picture u v x y opaque|half
    texel=$(pixel "$DATA/$2" "$3" "$4")
    { [ "$texel" = "0,0,0" ] || [ "$texel" = "0,255,0" ]; } && fail "$2 ($3, $4) is a transparent texel: no probe"
    want=$texel
    [ "$7" = half ] && want=$(half "$texel" "$(pixel "$DATA/titleback.bmp" "$5" "$6")")
    got=$(pixel "$WORK/$1.png" "$5" "$6")
    near "$got" "$want" || fail "$1: ($5, $6) is $got, expected $want ($2 at ($3, $4), $7)"
}
# Expects the backdrop at screen (x, y) of a capture.
expect_backdrop() { # capture x y
    got=$(pixel "$WORK/$1.png" "$2" "$3")
    want=$(pixel "$DATA/titleback.bmp" "$2" "$3")
    [ "$got" = "$want" ] || fail "$1: ($2, $3) is $got, expected the backdrop's $want"
}
# Expects a region of a data flat drawn opaque at screen (x, y) of a capture:
# its black texels show the backdrop, all others their own colour.
expect_region() { # capture picture left top width height x y
    convert "$DATA/titleback.bmp" -crop "$5x$6+$7+$8" +repage \
        \( "$DATA/$2" -crop "$5x$6+$3+$4" +repage -transparent black \) -composite "$WORK/expected.png" &&
        convert "$WORK/$1.png" -crop "$5x$6+$7+$8" +repage "$WORK/got.png" || fail "$1: cannot crop"
    d=$(compare -metric AE "$WORK/expected.png" "$WORK/got.png" null: 2>&1 | cut -d' ' -f1)
    [ "$d" = 0 ] || fail "$1: $d pixels at ($7, $8) differ from $2 ($3, $4, $5 x $6)"
}
# Pixels of a rectangle of a capture that differ from the same rectangle of
# another picture (placed at its own (sx, sy)).
differing() { # capture width height x y picture sx sy
    convert "$WORK/$1.png" -crop "$2x$3+$4+$5" +repage "$WORK/a.png" &&
        convert "$6" -crop "$2x$3+$7+$8" +repage "$WORK/b.png" &&
        compare -metric AE "$WORK/a.png" "$WORK/b.png" null: 2>&1 | cut -d' ' -f1
}

# The pointer: a probe texel in its middle row, found in cursor.bmp.
CW=$(identify -format '%w' "$DATA/cursor.bmp")
CH=$(identify -format '%h' "$DATA/cursor.bmp")
PV=$((CH / 2))
PU=""
u=0
while [ $u -lt "$CW" ]; do
    [ "$(pixel "$DATA/cursor.bmp" $u $PV)" != "0,0,0" ] && { PU=$u; break; }
    u=$((u + 1))
done
[ -n "$PU" ] || fail "cursor.bmp has no opaque texel in its middle row"

start_program "$WORK/game.log" "$WORK/run/game" --integer-scale
wait_window "$TITLE"
# The title is up once its first item shows opaque over the backdrop.
title_up() { capture title0 && [ "$(pixel "$WORK/title0.png" 198 246)" = "$(pixel "$DATA/menu.bmp" 6 54)" ]; }
wait_for 30 "the title" title_up
still 300

# Title -> player count: two players under the cursor.
press Return
settled players
expect_region players sub.bmp 0 0 272 80 144 120
expect_texel players sub.bmp 6 6 150 126 opaque
expect_texel players sub.bmp 6 86 150 206 half
expect_texel players sub.bmp 6 166 150 286 half

# Three players -> the kinds: player 2 a computer.
press Down
press Return
press Down
press Right
settled kinds
expect_texel kinds sub.bmp 278 6 46 126 half      # 1P
expect_texel kinds sub.bmp 278 54 46 190 opaque   # 2P, under the cursor
expect_region kinds sub.bmp 0 288 112 48 392 184  # its computer label
expect_texel kinds sub.bmp 278 102 46 254 half    # 3P
expect_backdrop kinds 46 318                      # no fourth row
expect_texel kinds cursor.bmp $PU $PV $((134 + PU)) $((136 + PV)) opaque
expect_texel kinds cursor.bmp $PU $PV $((358 + PU)) $((200 + PV)) opaque
expect_texel kinds cursor.bmp $PU $PV $((134 + PU)) $((264 + PV)) opaque
expect_backdrop kinds $((358 + PU)) $((136 + PV))
expect_backdrop kinds $((134 + PU)) $((200 + PV))

# The map select: map 0 first, one step left is random, two more map 3.
press Return
settled map0
d=$(differing map0 520 380 60 100 "$WORK/shots/map0.bmp" 60 100)
[ "$d" = 0 ] || fail "map0: $d pixels differ from the composed map 0"
press Left
settled random
[ "$(differing random 113 113 264 140 "$DATA/random.bmp" 0 0)" = 0 ] || fail "random: not the random picture"
[ "$(pixel "$WORK/random.png" 100 300)" = "0,0,0" ] || fail "random: not on black"
expect_texel random cursor.bmp $PU $PV $((10 + CW - 1 - PU)) $((224 + PV)) opaque   # mirrored
expect_texel random cursor.bmp $PU $PV $((598 + PU)) $((224 + PV)) opaque
press Left
press Left
settled map3
d=$(differing map3 520 380 60 100 "$WORK/shots/map3.bmp" 60 100)
[ "$d" = 0 ] || fail "map3: $d pixels differ from the composed map 3"
expect_texel map3 stageselect.bmp 6 6 89 26 opaque

# The match, then Esc back to the title.
press Return
capture match
[ "$(differing match 520 380 60 100 "$WORK/shots/map3.bmp" 60 100)" != 0 ] || fail "still the map select after Enter"
kill -0 "$PID" 2>/dev/null || fail "game ended in the match"
hold Escape "the title after Esc" title_up
still 300
capture title1
expect_texel title1 menu.bmp 6 54 198 246 opaque

# The controller set-up: player 2 on joystick 3.
press Down
settled title
expect_texel title menu.bmp 6 54 198 246 half
expect_texel title menu.bmp 6 102 198 294 opaque
press Return
press Down
press Right
press Return
settled controllers
expect_texel controllers cursor.bmp $PU $PV $((134 + PU)) $((136 + PV)) opaque
expect_texel controllers cursor.bmp $PU $PV $((358 + PU)) $((200 + PV)) opaque
expect_texel controllers sub.bmp 360 6 528 126 half       # joystick 1 for 1P, on the keyboard
expect_region controllers sub.bmp 336 96 96 48 504 184     # joystick 3 for 2P
expect_texel controllers sub.bmp 6 342 158 382 half       # back
press Escape

# The exit item ends the game with 0 within a second (longer where E2E_SLOW
# says the build is slow).
press Up
START=$(date +%s%N)
hold Return "the game to end on the exit item" e2e_ended
END=$(date +%s%N)
wait_exit 20 "on the exit item"
[ "$STATUS" -eq 0 ] || fail "game ended with $STATUS"
[ $(((END - START) / 1000000)) -le $(($(seconds 1) * 1000)) ] || fail "game took $(((END - START) / 1000000)) ms to end"

if [ -n "${DOCS_DIR:-}" ]; then
    for shot in title:title players:players kinds:kinds controllers:controllers map3:map_select \
        random:map_select_random; do
        cp "$WORK/${shot%%:*}.png" "$DOCS_DIR/${shot#*:}.png" || fail "cannot copy $shot to $DOCS_DIR"
    done
fi
echo "PASS"
exit 0
