#!/bin/sh
# Screenshots of the game's effects from real runs of the game: each scenario
# of tools/screenshots/effects/ is played headless and its last frame drawn
# at 1280 x 800 into docs/screenshots/effects_NAME.png.
#   tools/make_effect_screenshots.sh [BUILD_DIR]   (default: build)
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=$root/docs/screenshots
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for script in "$root"/tools/screenshots/effects/*.json; do
  name=$(basename "$script" .json)
  xvfb-run -a -s "-screen 0 1280x800x24" "$build/sniper" --screenshot "$out/effects_$name.png" \
    --frames 1 --script "$script" --data-dir "$tmp/$name" --fresh-data > "$tmp/$name.log" 2>&1 ||
    { echo "$name failed:"; tail -5 "$tmp/$name.log"; exit 1; }
  echo "$out/effects_$name.png"
done
