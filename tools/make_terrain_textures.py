#!/usr/bin/python3
"""Makes the ground layers of the three environments as seamless tiles in
data/textures/ (terrain_*.png, 256 x 256); tools/gen_terrain.py packs each
map's four into one picture.

Each tile is built from periodic noise (white noise shaped in the frequency
domain, so it wraps at the edges), with baked shading in place of normal maps:
pebbles and slabs are lit from above-left, cracks are dark. Fixed seeds: a
re-run gives the same files. Needs numpy and PIL (python3-numpy,
python3-pil); the pictures are committed, so builds need nothing from here.
Run from the repo root:  /usr/bin/python3 tools/make_terrain_textures.py
"""
import os

import numpy as np
from PIL import Image

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "textures")
N = 256


def noise(seed, beta=2.0, lo=1, hi=None, n=N):
    """Periodic noise in -1..1 with a 1/f^beta spectrum between lo and hi cycles."""
    rng = np.random.default_rng(seed)
    f = np.fft.fftfreq(n) * n
    fx, fy = np.meshgrid(f, f)
    r = np.hypot(fx, fy)
    amp = np.where(r > 0, 1.0 / np.maximum(r, 1e-6) ** (beta / 2), 0)
    amp[r < lo] = 0
    if hi is not None:
        amp[r > hi] = 0
    spec = amp * np.exp(2j * np.pi * rng.random((n, n)))
    v = np.real(np.fft.ifft2(spec))
    v -= v.mean()
    return v / (np.abs(v).max() + 1e-9)


def cells(seed, count, n=N):
    """Periodic Voronoi: distance to the nearest and second nearest of `count`
    random points, and the index of the nearest (for per-stone colour)."""
    rng = np.random.default_rng(seed)
    pts = rng.random((count, 2)) * n
    y, x = np.mgrid[0:n, 0:n].astype(float)
    d1 = np.full((n, n), 1e9)
    d2 = np.full((n, n), 1e9)
    idx = np.zeros((n, n), int)
    for i, (px, py) in enumerate(pts):
        dx = np.abs(x - px)
        dy = np.abs(y - py)
        dx = np.minimum(dx, n - dx)
        dy = np.minimum(dy, n - dy)
        d = np.hypot(dx, dy)
        closer = d < d1
        d2 = np.where(closer, d1, np.minimum(d2, d))
        idx = np.where(closer, i, idx)
        d1 = np.where(closer, d, d1)
    return d1, d2, idx


def shade(height, strength):
    """Light from the upper left on a height field (wrapping), about 1."""
    gx = np.roll(height, -1, 1) - np.roll(height, 1, 1)
    gy = np.roll(height, -1, 0) - np.roll(height, 1, 0)
    return 1.0 + strength * (-gx - gy)


def mix(a, b, t):
    t = np.clip(t, 0, 1)[..., None]
    return a * (1 - t) + b * t


def rgb(c):
    return np.array(c, float)[None, None, :]


def save(name, img):
    img = np.clip(img, 0, 1)
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, name + ".png")
    if img.ndim == 2:
        Image.fromarray((img * 255 + 0.5).astype(np.uint8), "L").save(path, optimize=True)
    else:
        Image.fromarray((img * 255 + 0.5).astype(np.uint8), "RGB").save(path, optimize=True)
    print("wrote", os.path.normpath(path))


def sand():
    base = noise(1, 2.5)
    ripples = np.sin(np.mgrid[0:N, 0:N][0] * 2 * np.pi * 6 / N + 3.0 * noise(2, 3.0)) * 0.5
    grain = noise(3, 1.0, lo=30, hi=90)
    h = 0.6 * ripples + 0.4 * base
    c = mix(rgb([0.80, 0.70, 0.52]), rgb([0.70, 0.58, 0.41]), 0.5 + 0.5 * base)
    c = c * shade(h, 2.5)[..., None] * (1 + 0.06 * grain)[..., None]
    return c


def gravel():
    d1, d2, idx = cells(4, 420)
    edge = np.clip((d2 - d1) / 3.0, 0, 1)
    stone = np.sqrt(np.clip(1 - (d1 / 7.0) ** 2, 0, 1)) * edge
    rng = np.random.default_rng(5)
    tone = rng.random(420)[idx]
    c = mix(rgb([0.52, 0.48, 0.42]), rgb([0.74, 0.70, 0.63]), tone)
    fines = mix(rgb([0.45, 0.40, 0.33]), rgb([0.55, 0.49, 0.40]), 0.5 + 0.5 * noise(6, 1.0))
    c = mix(fines, c, stone * 1.2)
    return c * shade(stone * 3, 0.5)[..., None] * (0.85 + 0.15 * edge)[..., None]


def rock(cold=False):
    n1 = noise(7, 2.4, hi=48)
    ridged = 1 - np.abs(noise(8, 2.2, hi=40))
    cracks = np.clip((ridged - 0.9) * 7, 0, 1)
    h = 0.8 * n1 + 0.2 * noise(9, 1.5, lo=8, hi=64)
    warm, light = ([0.28, 0.28, 0.28], [0.50, 0.49, 0.48]) if cold else ([0.55, 0.46, 0.36], [0.76, 0.66, 0.52])
    c = mix(rgb(warm), rgb(light), 0.5 + 0.5 * h)
    c = c * shade(h, 1.2)[..., None] * (1 - 0.5 * cracks)[..., None]
    lichen = np.clip(noise(10, 2.0) * 2 - 0.9, 0, 1) if cold else 0
    return mix(c, rgb([0.42, 0.45, 0.36]), lichen * 0.5)


def cracked_earth():
    d1, d2, _ = cells(11, 60)
    crack = 1 - np.clip((d2 - d1) / 2.5, 0, 1)
    base = noise(12, 2.0)
    c = mix(rgb([0.70, 0.58, 0.43]), rgb([0.62, 0.50, 0.36]), 0.5 + 0.5 * base)
    return c * (1 - 0.45 * crack)[..., None] * shade(-crack, 0.6)[..., None]


def snow():
    base = noise(13, 2.6, hi=40)
    sparkle = noise(14, 1.0, lo=30, hi=90)
    h = base + 0.2 * noise(15, 2.0, lo=6, hi=48)
    c = mix(rgb([0.86, 0.89, 0.95]), rgb([0.95, 0.96, 0.98]), 0.5 + 0.5 * base)
    return c * shade(h, 0.6)[..., None] * (1 + 0.02 * sparkle)[..., None]


def dry_grass(cold=False):
    blades = noise(16, 0.5, lo=30)
    patches = noise(17, 2.4)
    if cold:
        c = mix(rgb([0.33, 0.36, 0.24]), rgb([0.50, 0.48, 0.33]), 0.5 + 0.5 * patches)
    else:
        c = mix(rgb([0.40, 0.42, 0.26]), rgb([0.58, 0.55, 0.36]), 0.5 + 0.5 * patches)
    soil = mix(rgb([0.40, 0.34, 0.26]), c, np.clip(patches * 2 + 1.2, 0, 1))
    return soil * (1 + 0.22 * blades)[..., None]


def concrete_slabs():
    y, x = np.mgrid[0:N, 0:N]
    joint = ((x % 128) < 2) | ((y % 128) < 2)
    slab = (x // 128) + 2 * (y // 128)
    tone = np.array([0.0, 0.05, -0.04, 0.03])[slab]
    stains = noise(18, 2.4)
    grain = noise(19, 0.5, lo=40)
    c = rgb([0.58, 0.58, 0.56]) * (1 + tone + 0.10 * stains + 0.05 * grain)[..., None]
    c = mix(c, rgb([0.36, 0.36, 0.35]), joint * 0.55)
    wet = np.clip(stains * 2 - 0.6, 0, 1) * 0.35
    return mix(c, rgb([0.36, 0.38, 0.40]), wet)


def asphalt():
    grain = noise(20, 0.3, lo=50)
    patches = noise(21, 2.4)
    c = rgb([0.25, 0.25, 0.26]) * (1 + 0.18 * grain + 0.10 * patches)[..., None]
    x = np.mgrid[0:N, 0:N][1]
    paint = ((x > 124) & (x < 132)) & (np.mgrid[0:N, 0:N][0] % 128 < 80)
    return mix(c, rgb([0.78, 0.70, 0.42]), paint * 0.7 * (0.7 + 0.3 * (grain > -0.2)))


def packed_snow():
    tracks = np.abs(noise(22, 2.8))
    base = snow()
    dirt = mix(rgb([0.45, 0.42, 0.40]), rgb([0.70, 0.70, 0.72]), 0.5 + 0.5 * noise(23, 1.5))
    return mix(base, dirt, np.clip(tracks * 2.2 - 0.5, 0, 0.8))


if __name__ == "__main__":
    save("terrain_sand", sand())
    save("terrain_gravel", gravel())
    save("terrain_rock", rock())
    save("terrain_earth", cracked_earth())
    save("terrain_concrete", concrete_slabs())
    save("terrain_asphalt", asphalt())
    save("terrain_grey_rock", rock(cold=True))
    save("terrain_coast_grass", dry_grass())
    save("terrain_snow", snow())
    save("terrain_snow_trodden", packed_snow())
    save("terrain_alpine", dry_grass(cold=True))
