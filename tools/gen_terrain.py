#!/usr/bin/python3
"""Writes the ground of the three mission environments:

  data/meshes/terrain_N.json      a height grid of 80 x 80 cells of 9.6 units
                                  (768 x 768 units) centred on the origin; each
                                  environment places it at the middle of its
                                  play area (0, 0, 60)
  data/textures/terrain_N_splat.png   the weights of the four ground layers
                                  (red, green, blue, alpha) at the grid's
                                  vertices, north (+Z) at the top
  data/textures/terrain_N_layers.png  the brightness of the four layer tiles
                                  (tools/make_terrain_textures.py) packed into
                                  the four channels of one tile, drawn at twice
                                  their size with a fine grain (the detail)
  data/materials/terrain_N.json   the terrain material naming the splat map
                                  and the packed layers with their colours

The play area (x within 85 of the centre line, z from -45 to 165) stays flat
at height 0, where the soldiers walk and the colliders stand; the shapes of
each map rise beyond it: low dunes and rock mesas round the desert outpost, a
harbour basin on the right of the docks closed by headlands, high snow-capped
ridges round the mountain base. Fixed seeds: a re-run gives the same files.
Needs numpy and PIL (asset tool only). Run from the repo root:
/usr/bin/python3 tools/gen_terrain.py
"""
import json
import math
import os

import numpy as np
from PIL import Image

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
CELLS, CELL = 80, 9.6
HALF = CELLS * CELL / 2          # 384
CENTRE_Z = 60.0                  # where the environments place the grid
SPLAT = CELLS + 1  # one splat texel a vertex: the terrain reads it per vertex
X_FLAT, Z_NEAR, Z_FAR = 85.0, -45.0, 165.0
SEA_LEVEL_BED = -4.0
SEA_LEVEL_EDGE = -0.5


def value_noise(x, z, table):
    """Smoothly interpolated random values on a unit lattice (a 256-wide
    table repeating far beyond the terrain)."""
    n = table.shape[0]
    x0, z0 = np.floor(x), np.floor(z)
    fx, fz = x - x0, z - z0
    fx, fz = fx * fx * (3 - 2 * fx), fz * fz * (3 - 2 * fz)
    i0, k0 = x0.astype(int) % n, z0.astype(int) % n
    i1, k1 = (i0 + 1) % n, (k0 + 1) % n
    a = table[k0, i0] * (1 - fx) + table[k0, i1] * fx
    b = table[k1, i0] * (1 - fx) + table[k1, i1] * fx
    return a * (1 - fz) + b * fz


def fbm(x, z, seed, scale, octaves=5):
    """Fractal noise in about -1..1, features of about `scale` units."""
    rng = np.random.default_rng(seed)
    total = np.zeros_like(x)
    amp, freq, norm = 1.0, 1.0 / scale, 0.0
    for o in range(octaves):
        table = rng.random((256, 256)) * 2 - 1
        off = rng.random(2) * 256
        total += amp * value_noise(x * freq + off[0], z * freq + off[1], table)
        norm += amp
        amp *= 0.5
        freq *= 2.03
    return total / norm * 1.6


def outside(x, z):
    """Distance from the flat play area (0 inside it)."""
    dx = np.maximum(np.abs(x) - X_FLAT, 0)
    dz = np.maximum(np.maximum(Z_NEAR - z, z - Z_FAR), 0)
    return np.hypot(dx, dz)


def smoothstep(a, b, v):
    t = np.clip((v - a) / (b - a), 0, 1)
    return t * t * (3 - 2 * t)


# ------------------------------------------------------------------ shapes

def desert_height(x, z):
    d = outside(x, z)
    dunes = 16 * (1 - np.exp(-d / 60)) * (0.55 + 0.45 * fbm(x, z, 1, 160))
    h = dunes
    # Flat-topped rock mesas on the skyline.
    for cx, cz, r, top in ((-200, 300, 60, 42), (170, 330, 75, 55), (300, 130, 50, 34),
                           (-290, 120, 45, 30)):
        rr = np.hypot(x - cx, z - cz) + 12 * fbm(x, z, 700 + cx, 40, 3)
        h = np.maximum(h, top * smoothstep(r + 22, r, rr))
    return h * smoothstep(0, 20, d)


def under_water(x, z):
    """Where env_2's open_water lies: the harbour basin right of the quay."""
    return (x > 30) & (x < X_FLAT + 7) & (z > 18) & (z < 114)


def in_sea(x, z):
    """The basin's bed: the grid vertices whose cells all lie under the water,
    so the slope up to the quay stays under it. The vertices round them, still
    under the water, sit a little below it (a bed at the water's level fights
    it for the depth buffer), which keeps the quay outside it nearly level."""
    return (x > 30 + CELL) & (x < X_FLAT + 7 - CELL) & (z > 18 + CELL) & (z < 114 - CELL)


def harbour_height(x, z):
    d = outside(x, z)
    hills = (10 + 45 * (1 - np.exp(-d / 90))) * (0.5 + 0.5 * fbm(x, z, 2, 180))
    h = hills * smoothstep(0, 25, d)
    h = np.where(under_water(x, z), np.minimum(h, SEA_LEVEL_EDGE), h)
    return np.where(in_sea(x, z), SEA_LEVEL_BED, h)


def mountain_height(x, z):
    d = outside(x, z)
    ridged = np.clip(1 - np.abs(fbm(x, z, 3, 220)), 0, 1)
    peaks = 170 * (1 - np.exp(-d / 110)) * (0.45 + 0.55 * ridged ** 1.5)
    foothills = 14 * (1 - np.exp(-d / 25)) * (0.6 + 0.4 * fbm(x, z, 4, 60))
    return (peaks + foothills) * smoothstep(0, 15, d)


# ------------------------------------------------------------------ layers

def slope_of(h, step):
    gz, gx = np.gradient(h, step)
    return np.hypot(gx, gz)


def normalise(w):
    w = np.maximum(w, 0)
    return w / np.maximum(w.sum(axis=0, keepdims=True), 1e-6)


def desert_splat(x, z, h, s):
    n = fbm(x, z, 11, 30)
    rock = smoothstep(0.45, 0.8, s) + smoothstep(24, 30, h) * 0.4
    gravel = smoothstep(0.1, 0.6, fbm(x, z, 12, 45)) * 0.8
    # The walled compound's yard and the ground round the bunker: gravel.
    # The jeep's track behind the field: packed earth.
    yard = smoothstep(8, 0, np.maximum(np.abs(x) - 24, 0) + np.maximum(np.maximum(28 - z, z - 72), 0))
    track = smoothstep(12, 5, np.abs(z - (110 - 0.004 * x * x)))
    earth = track + smoothstep(0.5, 0.9, n) * 0.5
    sand = 1.0 + 0.3 * n
    w = np.stack([sand * (1 - yard * 0.8), gravel + yard * 1.2, rock * 3, earth * 1.5])
    return normalise(w)


def harbour_splat(x, z, h, s):
    n = fbm(x, z, 21, 25)
    sea = in_sea(x, z)
    play = (outside(x, z) < 4) & ~sea
    quay = play.astype(float)
    # Asphalt road behind the quay and along the warehouse; oil-dark patches.
    road = (smoothstep(8, 4, np.abs(z - 104)) + smoothstep(5, 2, np.abs(x + 34))) * quay
    rock = smoothstep(0.4, 0.8, s) + sea * 1.0
    shore = (~play) & (~sea) & (h < 6)
    grass = (~play) * (1 - smoothstep(0.4, 0.8, s)) * (0.8 + 0.3 * n)
    w = np.stack([quay * (1 - np.clip(road, 0, 1)) * (1 + 0.2 * n), road * 1.5,
                  rock * 2 + shore * 1.5, grass * (~sea)])
    return normalise(w)


def mountain_splat(x, z, h, s):
    n = fbm(x, z, 31, 35)
    snowline = 85 + 25 * fbm(x, z, 32, 90)
    rock = smoothstep(0.3, 0.65, s) + smoothstep(0.1, 0.5, fbm(x, z, 33, 20)) * (h > 8)
    snow = smoothstep(snowline - 10, snowline + 6, h) * (1 - np.clip(rock, 0, 1) * 0.8)
    play = smoothstep(6, 0, outside(x, z))
    alpine = (1 - snow) * (1 - rock) * (1 - play) + play * smoothstep(0.3, 0.8, n) * 0.7
    trodden = play * (1.0 + 0.3 * n) + (1 - play) * (1 - rock) * 0.3 * smoothstep(8, 2, h)
    w = np.stack([rock * 1.5 + 0.05, snow * 3.0 + play * 0.25, alpine, trodden])
    return normalise(w)


ENVS = {
    1: dict(height=desert_height, splat=desert_splat,
            layers=["terrain_sand", "terrain_gravel", "terrain_rock", "terrain_earth"], tiling=0.45,
            grain=[0.35, 0.4, 0.3, 0.3],
            color=[1, 1, 1], comment="Desert outpost: sand, gravel, rock and cracked earth."),
    2: dict(height=harbour_height, splat=harbour_splat, sea=under_water,
            layers=["terrain_concrete", "terrain_asphalt", "terrain_grey_rock", "terrain_coast_grass"],
            tiling=0.5, grain=[0.1, 0.25, 0.3, 0.35],
            color=[1, 1, 1], comment="Harbour docks: concrete quay, asphalt, shore rock and coastal grass."),
    3: dict(height=mountain_height, splat=mountain_splat,
            layers=["terrain_grey_rock", "terrain_snow", "terrain_alpine", "terrain_snow_trodden"],
            tiling=0.3, grain=[0.3, 0.12, 0.35, 0.14],
            color=[1, 1, 1], comment="Mountain base: rock, snow, alpine grass and trodden snow."),
}


DETAIL_SIZE = 512  # the packed layers' side, twice the layer tiles' (`grain`: how strong each layer's fine grain is)


def upsample_periodic(a, size):
    """A seamless tile scaled up smoothly: the 3 x 3 repeat is resized and its
    middle kept, so the edges blend into the opposite side."""
    n = a.shape[0]
    big = Image.fromarray(np.tile(a, (3, 3)).astype(np.float32), "F").resize(
        (3 * size, 3 * size), Image.BICUBIC)
    return np.asarray(big, float)[size:2 * size, size:2 * size]


def grain(size, seed):
    """Seamless fine grain, mostly within -1..1 (a third of that typical):
    noise of periods from 2.5 to 6 texels."""
    rng = np.random.default_rng(seed)
    f = np.fft.fftfreq(size) * size
    r = np.hypot(*np.meshgrid(f, f))
    amp = np.where((r > size / 6) & (r < size / 2.5), 1.0, 0.0)
    v = np.real(np.fft.ifft2(amp * np.exp(2j * np.pi * rng.random((size, size)))))
    return np.clip(v / (3 * v.std() + 1e-9), -1, 1)


def write(n, env):
    # Heights at the grid's vertices (world x, z; the grid's local z is z - 60).
    ix = np.arange(CELLS + 1) * CELL - HALF
    gx, gz = np.meshgrid(ix, ix + CENTRE_Z)
    h = env["height"](gx, gz)
    # Flat where the soldiers walk, but not under the harbour's water.
    inside = (outside(gx, gz) <= 0) & ~env.get("sea", lambda x, z: np.zeros_like(x, bool))(gx, gz)
    h = np.where(inside, 0.0, h)
    heights = [round(float(v), 2) for v in h.ravel()]
    mesh = {"grid": {"cells_x": CELLS, "cells_z": CELLS, "cell_size": CELL, "heights": heights}}
    with open(os.path.join(ROOT, "meshes", "terrain_%d.json" % n), "w") as f:
        json.dump(mesh, f, separators=(",", ":"))

    # Splat texels: row 0 is the far (+Z) edge.
    t = np.arange(SPLAT) * CELL - HALF
    sx, sz = np.meshgrid(t, t[::-1] + CENTRE_Z)
    sh = env["height"](sx, sz)
    sh = np.where(outside(sx, sz) <= 0, 0.0, sh)
    step = CELL
    slope = slope_of(sh[::-1], step)[::-1]
    w = env["splat"](sx, sz, sh, slope)
    img = (np.moveaxis(w, 0, -1) * 255 + 0.5).astype(np.uint8)
    Image.fromarray(img, "RGBA").save(
        os.path.join(ROOT, "textures", "terrain_%d_splat.png" % n), optimize=True)

    uv_per_unit = 0.25  # custom meshes: one texture repeat per 4 units
    mat = {"shader": "terrain", "comment": env["comment"], "_Color": env["color"],
           # Texel centres on the vertices.
           "_Splat": {"texture": "terrain_%d_splat" % n,
                      "scale": [round(1 / (CELL * SPLAT * uv_per_unit), 7)] * 2,
                      "offset": [0.5, 0.5]},
           "_Layers": {"texture": "terrain_%d_layers" % n, "scale": [env["tiling"]] * 2}}
    # The layers' brightness in the four channels of one picture (0.5 = the
    # tile's mean), their mean colours as the layer colours. The tiles are
    # drawn at twice their size with a fine grain folded in (the ground's
    # detail texture, read in the same look-up), so the ground at the
    # player's feet is not a smear.
    packed = []
    for i, tex in enumerate(env["layers"]):
        px = np.asarray(Image.open(os.path.join(ROOT, "textures", tex + ".png")).convert("RGB"),
                        float) / 255
        lum = px @ np.array([0.3, 0.59, 0.11])
        lum = upsample_periodic(lum, DETAIL_SIZE) * (1 + env["grain"][i] * grain(DETAIL_SIZE, 70 + i))
        packed.append(np.clip(0.5 * lum / lum.mean(), 0, 1))
        mat["_Layer%dColor" % i] = [round(float(v), 3) for v in px.reshape(-1, 3).mean(axis=0)]
    Image.fromarray((np.stack(packed, -1) * 255 + 0.5).astype(np.uint8), "RGBA").save(
        os.path.join(ROOT, "textures", "terrain_%d_layers.png" % n), optimize=True)
    with open(os.path.join(ROOT, "materials", "terrain_%d.json" % n), "w") as f:
        f.write("{" + ",\n ".join("%s: %s" % (json.dumps(k), json.dumps(v)) for k, v in mat.items())
                + "}\n")
    print("terrain %d: heights %.1f..%.1f" % (n, h.min(), h.max()))


if __name__ == "__main__":
    for n, env in ENVS.items():
        write(n, env)
