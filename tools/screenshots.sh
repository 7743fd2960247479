#!/bin/sh
# The look-and-feel screenshot set, at phone size and at full HD portrait, through the real game
# (headless GL, fixed frame time, fresh data folders, so a re-run gives the same pictures):
#   home, start of a level, a full trunk, selling, the win, the largest level, and the bomb's
#   explosion where tools/screenshots/bomb.json exists.
# Each tools/screenshots/NAME.json is a --script whose "@OUT@" is the output folder; NAME.args
# holds extra options for its run (--autoplay, --dev); NAME.level starts it on a save at that
# level ("largest": the catalogued level with the largest board).
#
#   tools/screenshots.sh [OUT_DIR]        (default build/screenshots; needs `make build`)
#   VORN=build-release/bin/vorn SIZES="540x960" tools/screenshots.sh /tmp/shots
set -eu
cd "$(dirname "$0")/.."
OUT=${1:-build/screenshots}
VORN=${VORN:-build/bin/vorn}
TOOL=$(dirname "$VORN")/vorn-tool
SIZES=${SIZES:-"540x960 1080x1920"}
[ -x "$VORN" ] || { echo "screenshots: $VORN is not built (make build)" >&2; exit 2; }
# The catalogue's level number (1 = first row) whose board covers the most ground.
largest_level() {
    python3 - <<'PY'
import csv, json
best, level = -1, 1
rows = list(csv.DictReader(open("assets/NewLevelList.csv")))
def boards(node):
    for c in node.get("components", []):
        if c.get("type") == "LevelBoard":
            yield c.get("width", 20) * c.get("depth", 30)
    for key in ("nodes", "children"):
        for child in node.get(key, []):
            yield from boards(child)
for i, row in enumerate(rows, 1):
    area = max(boards(json.load(open("assets/Levels/%s.json" % row["Level"]))), default=0)
    if area > best:
        best, level = area, i
print(level)
PY
}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
status=0
for size in $SIZES; do
    mkdir -p "$OUT/$size"
    dir=$(cd "$OUT/$size" && pwd)
    for script in tools/screenshots/*.json; do
        name=$(basename "$script" .json)
        args=""
        [ -f "tools/screenshots/$name.args" ] && args=$(cat "tools/screenshots/$name.args")
        sed "s|@OUT@|$dir|g" "$script" > "$WORK/$name.json"
        rm -rf "$WORK/data"
        mkdir -p "$WORK/data"
        if [ -f "tools/screenshots/$name.level" ]; then
            level=$(cat "tools/screenshots/$name.level")
            [ "$level" = largest ] && level=$(largest_level)
            printf '{"nCoins":0,"level":%s,"difficulty":0.0,"tutorial":false,"characterSkin":"skin_01",
"characterSkins":["skin_01"],"highscores":[],"round":0,"bonusPlayed":false,"userName":"",
"levelPower":1,"levelRange":1,"levelCapacity":1}' "$level" > "$WORK/profile.json"
            "$TOOL" save-encrypt "$WORK/profile.json" "$WORK/data/save.dat" > /dev/null
        fi
        # shellcheck disable=SC2086 # the args are words
        if SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=1 SDL_AUDIODRIVER=dummy "$VORN" --headless --renderer gl \
            --size "$size" --fixed-dt 0.0166667 --data-dir "$WORK/data" --script "$WORK/$name.json" $args \
            > "$WORK/$name.log" 2>&1; then
            echo "screenshots: $size $name done"
        else
            echo "screenshots: $size $name FAILED; its log:" >&2
            grep -E 'error|Error|Script' "$WORK/$name.log" >&2 || tail -20 "$WORK/$name.log" >&2
            status=1
        fi
    done
done
echo "screenshots: written to $OUT"
exit $status
