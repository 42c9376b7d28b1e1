#!/bin/sh
# make_navcache.sh - builds the navigation meshes of every mission level once
# and stores them in data/navcache, so that the game's first run on a phone
# builds none. Run it after changing a level's geometry (an environment, its
# dressing, the mission scene): a stale file is only ignored (its key no
# longer matches), and the level is then built on the player's device.
#
#   tools/make_navcache.sh [path/to/sniper]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
sniper=${1:-$here/build/sniper}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The meshes shipped now would be taken instead of built: start without them.
rm -rf "$here/data/navcache"
for level in $(seq 1 20); do
  # A few frames into the mission: the mesh is built in the first frame after
  # the scene and its environment are in place.
  "$sniper" --headless --scene assult_scene --level "$level" --frames 5 \
    --data-dir "$work/user" >/dev/null 2>&1 || true
done
mkdir -p "$here/data/navcache"
cp "$work/user/navcache/"*.bin "$here/data/navcache/"
ls "$here/data/navcache" | wc -l
