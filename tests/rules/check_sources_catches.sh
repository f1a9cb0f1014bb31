#!/bin/sh
# tools/check-sources against a small tree of samples: it must fail, and report
# exactly the lines marked FINDING (file and line), no more and no fewer.
# usage: sh check_sources_catches.sh <source root> <scratch folder>
set -u
ROOT=${1:?source root}
WORK=${2:?scratch folder}
rm -rf "$WORK"
mkdir -p "$WORK/game/match" "$WORK/game/app" "$WORK/game/scenes" "$WORK/el" "$WORK/keytool" "$WORK/net" || exit 1
SAMPLES="$ROOT/tests/rules/samples"
cp "$SAMPLES/game_bad.cpp.txt" "$WORK/game/match/bad.cpp"
cp "$SAMPLES/game_bad.h.txt" "$WORK/game/match/bad.h"
cp "$SAMPLES/el_good.cpp.txt" "$WORK/el/good.cpp"
cp "$SAMPLES/keytool_no_opening_line.cpp.txt" "$WORK/keytool/first.cpp"
cp "$SAMPLES/net_bad.cpp.txt" "$WORK/net/bad.cpp"
cp "$SAMPLES/match_up_floor.cpp.txt" "$WORK/game/match/up.cpp"
cp "$SAMPLES/app_main.cpp.txt" "$WORK/game/app/main.cpp"
cp "$SAMPLES/keytool_apart.cpp.txt" "$WORK/keytool/apart.cpp"
cp "$SAMPLES/el_beside_common.cpp.txt" "$WORK/el/beside.cpp"
cp "$SAMPLES/scenes_testing.cpp.txt" "$WORK/game/scenes/testing.cpp"

# (game/app/main.cpp is on the top floor: it includes every floor, with no FINDING.)
expected=$(cd "$WORK" && grep -n "FINDING" game/match/bad.cpp game/match/bad.h el/good.cpp keytool/first.cpp net/bad.cpp \
           game/match/up.cpp game/app/main.cpp keytool/apart.cpp el/beside.cpp game/scenes/testing.cpp | cut -d: -f1,2 | sort)
if python3 "$ROOT/tools/check-sources" "$WORK" >"$WORK/out" 2>&1; then
    echo "check-sources passed a tree with findings" >&2
    cat "$WORK/out" >&2
    exit 1
fi
# A line may break two rules: it counts once.
found=$(grep -E '^[^ ]+:[0-9]+: ' "$WORK/out" | cut -d: -f1,2 | sort -u)
if [ "$found" != "$expected" ]; then
    echo "expected findings:" >&2; echo "$expected" >&2
    echo "reported:" >&2; cat "$WORK/out" >&2
    exit 1
fi
echo "check-sources: all $(echo "$expected" | wc -l) findings reported"
