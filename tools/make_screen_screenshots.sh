#!/bin/sh
# Screenshots of the game's screens at a phone's 19.5:9 (2340 x 1080) and a
# tablet's 4:3 (2048 x 1536), from the scenarios of tools/screenshots/screens/
# (the main menu with its banner, the level pages, the scrolled level row, the
# weapon screen, a mission in hip and scope view, both result panels),
# kept as 960-wide JPEG pictures in docs/screenshots/screens/NAME_SHAPE.jpg
# (needs python3-pil):
#   tools/make_screen_screenshots.sh [BUILD_DIR [PATTERN]]
# (BUILD_DIR default: build; PATTERN, e.g. 'shop_*', makes only the shots it matches)
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
only=${2:-*}
out=$root/docs/screenshots/screens
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for script in "$root"/tools/screenshots/screens/*.json; do
  for shape in 19.5x9:2340x1080 4x3:2048x1536; do
    name=$(basename "$script" .json)_${shape%%:*}
    size=${shape#*:}
    case $name in $only) ;; *) continue ;; esac
    xvfb-run -a -s "-screen 0 ${size}x24" "$build/sniper" --screenshot "$tmp/$name.png" \
      --screen "$size" --frames 1 --script "$script" --data-dir "$tmp/$name" --fresh-data \
      > "$tmp/$name.log" 2>&1 || { echo "$name failed:"; tail -5 "$tmp/$name.log"; exit 1; }
    /usr/bin/python3 -c 'import sys; from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
im.resize((960, round(960 * im.height / im.width)), Image.LANCZOS).save(sys.argv[2], quality=75, optimize=True)' \
      "$tmp/$name.png" "$out/$name.jpg"
    echo "$out/$name.jpg"
  done
done
