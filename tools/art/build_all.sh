#!/bin/sh
# Regenerates every model and texture in data/models from the art scripts (Blender,
# headless). Building and playing the game never needs this: the outputs are committed.
set -e
cd "$(dirname "$0")/../.."
run() { blender -b --factory-startup --python "tools/art/$1" -- >/dev/null 2>&1 || {
  echo "art: $1 failed (run: blender -b --python tools/art/$1)" >&2; exit 1; }; echo "art: $1"; }

# Soldiers: both designs, the paratroopers, the parachute, the camouflage textures.
run soldier.py

# Weapons and vehicles: the first-person weapons with arms (and the weapon screen's pictures in
# data/sprites/shop_*.png), the helicopter, the humvee and its burnt texture, the air-strike jet,
# the patrol boat and the birds; the scenery's jeep and reconnaissance plane.
run weapons_fp.py
run helicopter.py
run humvee.py
run small_vehicles.py
run ambient_vehicles.py

# Then the vehicles' distant forms, added to the files the scripts above wrote.
run vehicle_lods.py
