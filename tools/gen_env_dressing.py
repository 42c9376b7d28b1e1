#!/usr/bin/python3
"""Writes data/prefabs/env_N_dressing.json: what makes each map look lived in
without changing how it plays - buildings, props, rocks and vegetation drawn
from the environment models (tools/art/env_models.py), none with a collider.

Each environment prefab instantiates its dressing as a child named
"dressing". Nothing is placed where it could hide a soldier: every object
keeps clear of the lines of sight from the player's posts (the start and the
assault points) to every point of the environment prefab (firing points,
routes, spawn points, guards, escape and vehicle stops), and of the points
themselves. Heights follow the terrain (data/meshes/terrain_N.json).
Fixed seeds. Run from the repo root after tools/gen_terrain.py:
  /usr/bin/python3 tools/gen_env_dressing.py
"""
import json
import math
import os
import random
import re

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
EYE_HEIGHT = 1.6
TERRAIN_Z = 60.0  # where the environments place their terrain grid
WATER_LEVEL = 0.04  # env_2's open_water


def read_prefab(name):
    text = open(os.path.join(ROOT, "prefabs", name + ".json")).read()
    text = re.sub(r"^\s*//.*$", "", text, flags=re.M)
    return json.loads(text)


def walk(obj, origin=(0.0, 0.0), yaw=0.0, out=None):
    """Every object's place on the ground (x, z), in the environment's frame."""
    out = [] if out is None else out
    p = obj.get("position", [0, 0, 0])
    c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    x = origin[0] + p[0] * c + p[2] * s
    z = origin[1] - p[0] * s + p[2] * c
    out.append((obj.get("name", ""), x, z, obj))
    y = yaw + obj.get("rotation", [0, 0, 0])[1]
    for ch in obj.get("children", []):
        walk(ch, (x, z), y, out)
    return out


class Terrain:
    def __init__(self, n):
        g = json.load(open(os.path.join(ROOT, "meshes", "terrain_%d.json" % n)))["grid"]
        self.n, self.cell, self.h = g["cells_x"], g["cell_size"], g["heights"]

    def height(self, x, z):
        """Bilinear in the grid, about what the drawn triangles give."""
        half = self.n * self.cell / 2
        fx = min(max((x + half) / self.cell, 0), self.n - 1e-3)
        fz = min(max((z - TERRAIN_Z + half) / self.cell, 0), self.n - 1e-3)
        ix, iz = int(fx), int(fz)
        tx, tz = fx - ix, fz - iz
        at = lambda i, k: self.h[k * (self.n + 1) + i]
        a = at(ix, iz) * (1 - tx) + at(ix + 1, iz) * tx
        b = at(ix, iz + 1) * (1 - tx) + at(ix + 1, iz + 1) * tx
        return a * (1 - tz) + b * tz

    def slope(self, x, z):
        d = 2.0
        return math.hypot(self.height(x + d, z) - self.height(x - d, z),
                          self.height(x, z + d) - self.height(x, z - d)) / (2 * d)


def seg_dist(px, pz, ax, az, bx, bz):
    dx, dz = bx - ax, bz - az
    t = max(0.0, min(1.0, ((px - ax) * dx + (pz - az) * dz) / max(dx * dx + dz * dz, 1e-9)))
    return math.hypot(px - (ax + t * dx), pz - (az + t * dz))


class Layout:
    def __init__(self, n, eyes):
        env = read_prefab("env_%d" % n)["objects"][0]
        self.points = [(x, z) for name, x, z, o in walk(env)[1:]
                       if name not in ("terrain", "ground", "look", "dressing")]
        self.eyes = eyes
        self.terrain = Terrain(n)
        self.objects = []
        self.placed = []  # (x, z, radius) of what is already there

    def clear(self, x, z, r):
        for ex, ez in self.eyes:
            for px, pz in self.points:
                if math.hypot(px - ex, pz - ez) > 600:
                    continue
                if seg_dist(x, z, ex, ez, px, pz) < r + 2.5:
                    return False
        for px, pz, pr in self.placed:
            if math.hypot(px - x, pz - z) < r + pr:
                return False
        return True

    def put(self, model, node, x, z, yaw=0.0, scale=1.0, r=1.0, sink=0.2, check=True, size=None,
            lift=0.0, ground=None):
        """One model node on the ground at (x, z). `size`: the scale a node
        made for a scaled primitive is drawn at (it is centred, so it stands
        half its height up); `lift` raises it (a stacked container);
        `ground`: the height it stands on in place of the terrain's (the quay's
        level at its edge, the water's for a boat)."""
        if check and not self.clear(x, z, r):
            return False
        base = self.terrain.height(x, z) if ground is None else ground
        y = base - sink * scale + lift + (size[1] / 2 if size else 0)
        self.placed.append((x, z, r))
        o = {"name": "%s_%d" % (node, len(self.objects)),
             "position": [round(x, 2), round(y, 2), round(z, 2)]}
        if yaw:
            o["rotation"] = [0, round(yaw, 1), 0]
        if size:
            o["scale"] = list(size)
        elif scale != 1:
            o["scale"] = [round(scale, 2)] * 3
        o["components"] = [{"type": "MeshRenderer", "model": model, "model_node": node,
                            "mesh": "box", "material": "concrete"}]
        self.objects.append(o)
        return True

    def scatter(self, rng, count, kinds, region, scale=(1, 1), r=1.0, max_slope=1.0, tries=40):
        """`kinds`: (model, node) pairs; region(x, z) says where they may go."""
        placed = 0
        for _ in range(count * tries):
            if placed >= count:
                break
            x, z = rng.uniform(-380, 380), rng.uniform(-320, 440)
            if not region(x, z) or self.terrain.slope(x, z) > max_slope:
                continue
            s = rng.uniform(*scale)
            model, node = rng.choice(kinds)
            if self.put(model, node, x, z, rng.uniform(0, 360), s, r * s):
                placed += 1

    def write(self, n):
        doc = {"objects": [{"name": "env_%d_dressing" % n, "children": self.objects}]}
        path = os.path.join(ROOT, "prefabs", "env_%d_dressing.json" % n)
        with open(path, "w") as f:
            f.write("// Buildings, props, rocks and vegetation of env_%d, drawn only (no\n"
                    "// colliders) and kept out of every line of sight from the posts.\n"
                    "// Made by tools/gen_env_dressing.py.\n" % n)
            f.write('{"objects": [{"name": "env_%d_dressing", "children": [\n' % n)
            f.write(",\n".join("  " + json.dumps(o, separators=(", ", ": ")) for o in self.objects))
            f.write("\n]}]}\n")
        print("env_%d_dressing: %d objects" % (n, len(self.objects)))


def outside_play(x, z, margin=0):
    return abs(x) > 85 + margin or z < -45 - margin or z > 165 + margin


def near_view(x, z):
    """Roughly where the player can look (ahead, within the turn limits)."""
    return z > -30 and math.hypot(x, z) < 420 and abs(math.degrees(math.atan2(x, max(z, 1)))) < 80


# Nodes made for the scaled primitives of the prefabs, and the scale they take.
WAREHOUSE, CONTAINER, BARRACKS = (20, 8, 12), (6, 2.6, 2.4), (10, 3, 6)
ROCKS = [("env_props", "rock_a"), ("env_props", "rock_b"), ("env_props", "rock_c")]
GREY_ROCKS = [("env_props", "rock_grey_a"), ("env_props", "rock_grey_b"), ("env_props", "rock_grey_c")]
SCRUB = [("env_props", "scrub_a"), ("env_props", "scrub_b")]
PINES = [("env_props", "pine_a"), ("env_props", "pine_b")]


def outpost():
    L = Layout(1, [(0, 0), (3, 16)])
    rng = random.Random(1)
    O = "env_outpost"
    # Adobe houses and walls of the village behind and beside the compound.
    for x, z, yaw, node in ((-52, 128, 10, "house_adobe_a"), (-40, 140, -5, "house_adobe_b"),
                            (-24, 150, 0, "house_adobe_a"), (30, 146, 8, "house_adobe_b"),
                            (46, 132, -12, "house_adobe_a"), (58, 150, 4, "house_adobe_b"),
                            (-70, 96, 80, "house_adobe_b"), (72, 40, -80, "house_adobe_a"),
                            (-74, 30, 90, "house_adobe_a"), (-8, 160, 0, "house_adobe_b")):
        L.put(O, node, x, z, yaw, r=4.5, sink=0)
    for x, z, yaw in ((-34, 118, 0), (-26, 118, 0), (38, 120, 0), (46, 120, 0), (-60, 70, 90),
                      (64, 86, 90), (64, 94, 90), (-60, 62, 90)):
        L.put(O, "wall_adobe", x, z, yaw, r=4.2, sink=0)
    for x, z in ((-64, 118), (66, 112), (-80, 150), (80, 160)):
        L.put(O, "watchtower_adobe", x, z, 0, r=2.5, sink=0)
    for x, z, yaw in ((-28, 10, 30), (26, 6, -20), (40, 60, 90)):
        L.put(O, "sandbag_nest", x, z, yaw, r=3.0, sink=0)
    for x, z in ((-18, 20), (20, 24), (-36, 50), (34, 84)):
        for k in range(rng.randint(1, 3)):
            L.put("env_props", rng.choice(["crate", "drum", "drum"]), x + rng.uniform(-1.5, 1.5),
                  z + rng.uniform(-1.5, 1.5), rng.uniform(0, 360), r=0.9, sink=0)
    # Rocks and dry scrub: a few on the field's edges, more beyond.
    L.scatter(rng, 40, SCRUB, lambda x, z: near_view(x, z) and not outside_play(x, z) and
              (abs(x) > 40 or z > 110), scale=(0.8, 1.4), r=0.8)
    L.scatter(rng, 120, SCRUB, lambda x, z: near_view(x, z) and outside_play(x, z),
              scale=(0.9, 1.8), r=0.9, max_slope=0.5)
    L.scatter(rng, 60, ROCKS, lambda x, z: near_view(x, z) and outside_play(x, z, 5),
              scale=(1.5, 6.0), r=0.6)
    L.scatter(rng, 14, ROCKS, lambda x, z: near_view(x, z) and not outside_play(x, z) and
              abs(x) > 45, scale=(0.6, 1.5), r=0.6)
    L.write(1)


def harbour():
    L = Layout(2, [(0, 0), (-3, 12)])
    rng = random.Random(2)
    H = "env_harbour"
    # Warehouses and container stacks at the back of the docks, a light mast.
    for x, z, yaw in ((-40, 135, 0), (-12, 150, 0), (-70, 100, 90), (-72, 60, 90)):
        L.put(H, "warehouse", x, z, yaw, r=10, sink=0, size=WAREHOUSE)
    for i, (x, z, yaw) in enumerate(((20, 140, 0), (26, 132, 90), (-30, 20, 80), (-46, 40, 90),
                                     (-50, 76, 0), (34, 150, 0), (-60, 120, 0), (12, 160, 90))):
        for k in range(rng.randint(1, 3)):
            node = rng.choice(["container_red", "container_teal"])
            if not L.put("env_props", node, x, z, yaw + rng.uniform(-3, 3), r=3.5, sink=0,
                         check=k == 0, size=CONTAINER, lift=2.6 * k):
                break
    for x, z in ((-24, 6), (28, 10), (-55, 150), (60, 150)):
        L.put(H, "light_mast", x, z, r=0.6, sink=0)
    # The basin's edges: the quay's kerb with bollards, boats moored along it.
    for z in range(23, 114, 10):
        L.put(H, "quay_edge", 30.4, z, 90, r=0.1, sink=0, check=False, ground=0)
    for x in range(35, 86, 10):
        L.put(H, "quay_edge", x, 17.6, 0, r=0.1, sink=0, check=False, ground=0)
        L.put(H, "quay_edge", x, 114.4, 0, r=0.1, sink=0, check=False, ground=0)
    for z in range(26, 112, 12):
        L.put(H, "bollard", 29.6, z, r=0.3, sink=0, ground=0)
    for x, z, yaw in ((36, 30, 0), (36, 100, 180), (70, 110, 90), (76, 24, 90)):
        L.put(H, "boat_moored", x, z, yaw, r=3, sink=0.3, ground=WATER_LEVEL)
    for x, z in ((-20, 24), (18, 90), (-34, 96), (24, 40)):
        for k in range(rng.randint(1, 3)):
            L.put("env_props", rng.choice(["crate", "drum"]), x + rng.uniform(-1.5, 1.5),
                  z + rng.uniform(-1.5, 1.5), rng.uniform(0, 360), r=0.9, sink=0)
    # Headlands: rocks by the shore, grass and a few pines on the hills.
    L.scatter(rng, 50, GREY_ROCKS, lambda x, z: near_view(x, z) and outside_play(x, z, 4) and
              L.terrain.height(x, z) > -1, scale=(1.5, 5.0), r=0.6)
    L.scatter(rng, 40, PINES, lambda x, z: near_view(x, z) and outside_play(x, z, 10) and
              L.terrain.height(x, z) > 3, scale=(0.8, 1.3), r=2.0, max_slope=0.6)
    L.write(2)


def mountain():
    L = Layout(3, [(0, 0)])
    rng = random.Random(3)
    M = "env_mountain"
    # Behind the ridge: more barracks, a bunker, fuel; at the sides: bunkers.
    for x, z, yaw in ((-30, 100, 0), (-8, 104, 0), (24, 100, 5)):
        L.put(M, "barracks", x, z, yaw, r=6, sink=0, size=BARRACKS)
    for x, z, yaw, node in ((42, 112, -10, "fuel_tank"), (-52, 64, 90, "bunker_mountain"),
                            (56, 40, -90, "bunker_mountain"), (-60, 20, 80, "bunker_mountain")):
        L.put(M, node, x, z, yaw, r=4, sink=0)
    # Pines on the slopes and in the valley's edges, grey rocks everywhere.
    L.scatter(rng, 160, PINES, lambda x, z: near_view(x, z) and outside_play(x, z) and
              L.terrain.height(x, z) < 70, scale=(0.8, 1.5), r=2.2, max_slope=0.7)
    L.scatter(rng, 30, PINES, lambda x, z: near_view(x, z) and not outside_play(x, z) and
              (abs(x) > 50 or z > 90), scale=(0.8, 1.3), r=2.2)
    L.scatter(rng, 80, GREY_ROCKS, lambda x, z: near_view(x, z) and outside_play(x, z, 5),
              scale=(1.5, 7.0), r=0.6)
    L.scatter(rng, 16, GREY_ROCKS, lambda x, z: near_view(x, z) and not outside_play(x, z) and
              abs(x) > 40, scale=(0.6, 1.5), r=0.6)
    L.write(3)


if __name__ == "__main__":
    outpost()
    harbour()
    mountain()
