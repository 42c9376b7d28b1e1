#!/usr/bin/env python3
"""Writes the hills around the mission environments: data/meshes/hills_N.json,
a height grid of 64 x 64 cells of 8 units (512 x 512 units) centred on the
origin, flat (just below the ground) over the play area and rising into hills
beyond it. Each environment places its mesh at the middle of its play area.
Run from the repo root:  python3 tools/gen_terrain.py
"""
import json
import math
import os

# name: (half width of the play area, its near and far z, hill height, seed)
HILLS = {
    "hills_1": (75, -40, 160, 35, 0.7),   # desert outpost: low dunes
    "hills_2": (75, -40, 160, 50, 1.9),   # harbour docks: headlands
    "hills_3": (70, -40, 160, 80, 3.1),   # mountain base: high ridges
}


def write(name, half_x, z_min, z_max, height, seed):
    cells, size = 64, 8.0
    centre_z = (z_min + z_max) / 2
    heights = []
    for iz in range(cells + 1):
        for ix in range(cells + 1):
            x = (ix - cells / 2) * size
            z = (iz - cells / 2) * size + centre_z
            d = math.hypot(max(0.0, abs(x) - half_x), max(0.0, z_min - z, z - z_max))
            bumps = 0.3 + 0.7 * (0.5 + 0.5 * math.sin(x * 0.021 + seed) * math.cos(z * 0.017 - seed))
            h = height * (1 - math.exp(-d / 60.0)) * bumps
            heights.append(round(h if d > 0 else -0.3, 2))
    out = os.path.join(os.path.dirname(__file__), "..", "data", "meshes", name + ".json")
    with open(out, "w") as f:
        json.dump({"grid": {"cells_x": cells, "cells_z": cells, "cell_size": size,
                            "heights": heights}}, f, separators=(",", ":"))


if __name__ == "__main__":
    for name, spec in HILLS.items():
        write(name, *spec)
