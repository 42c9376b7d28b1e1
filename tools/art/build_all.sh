#!/bin/sh
# Regenerates every model and texture in data/models from the art scripts (Blender,
# headless). Building and playing the game never needs this: the outputs are committed.
set -e
cd "$(dirname "$0")/../.."
run() { blender -b --factory-startup --python "tools/art/$1" -- >/dev/null 2>&1 || {
  echo "art: $1 failed (run: blender -b --python tools/art/$1)" >&2; exit 1; }; echo "art: $1"; }

# Soldiers: both designs, the paratroopers, the parachute, the camouflage textures.
run soldier.py
