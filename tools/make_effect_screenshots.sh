#!/bin/sh
# Screenshots of the game from real runs, drawn at 1280 x 800 (the screen the
# scripts' touches are placed for) and kept as 960 x 600 JPEG pictures in
# docs/screenshots/ (needs python3-pil):
# - effects_NAME.jpg: each scenario of tools/screenshots/effects/, played
#   headless, its last frame drawn;
# - ENV_SHOT.jpg for each environment (desert, harbour, mountain): the shots of
#   tools/screenshots/environments/ (hip view, scope view, a vehicle, an
#   explosion, the kill camera at the impact), played on the map's first
#   mission (the vehicle on its first vehicle mission). @GUARD@, @BARREL@ and
#   @VEHICLE@ in a shot name a soldier in clear sight (a raised guard where
#   the mission has one on duty), an explosive barrel and the vehicle shown.
#   tools/make_effect_screenshots.sh [BUILD_DIR [PATTERN]]
# (BUILD_DIR default: build; PATTERN, e.g. 'harbour_*', makes only the shots it matches)
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
only=${2:-*}
out=$root/docs/screenshots
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# shot NAME SCRIPT [LEVEL]
shot() {
  case $1 in $only) ;; *) return 0 ;; esac
  xvfb-run -a -s "-screen 0 1280x800x24" "$build/sniper" --screenshot "$tmp/$1.png" \
    --frames 1 --script "$2" ${3:+--level $3} --data-dir "$tmp/$1" --fresh-data \
    > "$tmp/$1.log" 2>&1 || { echo "$1 failed:"; tail -5 "$tmp/$1.log"; exit 1; }
  /usr/bin/python3 -c 'import sys; from PIL import Image
Image.open(sys.argv[1]).convert("RGB").resize((960, 600), Image.LANCZOS).save(
    sys.argv[2], quality=85, optimize=True)' "$tmp/$1.png" "$out/$1.jpg"
  echo "$out/$1.jpg"
}

for script in "$root"/tools/screenshots/effects/*.json; do
  shot "effects_$(basename "$script" .json)" "$script"
done

# environment, mission, vehicle mission, soldier, explosive barrel, vehicle
while read -r env level vehicles guard barrel vehicle; do
  for script in "$root"/tools/screenshots/environments/*.json; do
    name=$(basename "$script" .json)
    sed -e "s#@GUARD@#$guard#g" -e "s#@BARREL@#$barrel#g" -e "s#@VEHICLE@#$vehicle#g" \
      "$script" > "$tmp/${env}_$name.json"
    n=$level
    [ "$name" = vehicle ] && n=$vehicles
    shot "${env}_$name" "$tmp/${env}_$name.json" "$n"
  done
done <<TABLE
desert 1 5 tower_guard env_1/barrel_crates humvee
harbour 2 6 stack_guard env_2/barrel_crane helicopter
mountain 3 7 soldier_wave env_3/barrel_barracks_b helicopter
TABLE
