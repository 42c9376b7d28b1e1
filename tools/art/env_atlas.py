"""The shared texture of the environment models (buildings, props, rocks and
vegetation): data/models/textures/env_atlas.png, 1024 x 2048, a trim sheet of
16 horizontal strips of 128 rows. A model maps a surface's height onto one
strip and repeats the strip along its length (texture u wraps), so one
picture serves walls of any length and every model shares one texture (and
is drawn in instanced batches). Shading that a normal map would give is baked
in: seams and gaps dark, the foot of a wall damp and dark, edges worn light.

Used by tools/art/env_models.py (inside Blender), or alone:
  /usr/bin/python3 tools/art/env_atlas.py
Needs numpy and PIL. Fixed seeds.
"""
import os

import numpy as np
from PIL import Image

W, STRIP = 1024, 128
# Strip order: the models name strips by these.
STRIPS = ["concrete", "adobe", "metal_sheet", "container_red", "container_teal", "planks",
          "sandbags", "barrel", "rock_warm", "rock_grey", "bark", "needles", "scrub", "roof",
          "crane_paint", "window_snow"]
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "models",
                   "textures", "env_atlas.png")


def strip_v(name, inset=4):
    """The strip's (bottom, top) texture v, inset from its neighbours so that
    filtering does not bleed across (v = 0 at the bottom of the picture)."""
    i = STRIPS.index(name)
    n = len(STRIPS)
    top = 1 - i / n
    return top - 1 / n + inset / (STRIP * n), top - inset / (STRIP * n)


def noise(seed, shape, beta=2.0, lo=1):
    """Periodic noise in -1..1 (wraps in both directions)."""
    h, w = shape
    rng = np.random.default_rng(seed)
    fy = np.fft.fftfreq(h)[:, None] * h
    fx = np.fft.fftfreq(w)[None, :] * w
    r = np.hypot(fx, fy)
    amp = np.where(r >= lo, 1.0 / np.maximum(r, 1e-6) ** (beta / 2), 0)
    v = np.real(np.fft.ifft2(amp * np.exp(2j * np.pi * rng.random((h, w)))))
    v -= v.mean()
    return v / (np.abs(v).max() + 1e-9)


def col(c):
    return np.array(c, float)[None, None, :]


def lerp(a, b, t):
    return a + (b - a) * np.clip(t, 0, 1)[..., None]


# Row 0 of a strip is its top; y runs 0..1 downwards, x 0..1 along.
Y, X = np.mgrid[0:STRIP, 0:W] / np.array([STRIP, W])[:, None, None]


def foot(depth=0.18, dark=0.55):
    """Darkening towards the bottom of a wall (damp, dirt, occlusion)."""
    return 1 - (1 - dark) * np.clip((Y - (1 - depth)) / depth, 0, 1) ** 1.5


def concrete(seed=1):
    n = noise(seed, (STRIP, W), 2.2)
    g = noise(seed + 1, (STRIP, W), 0.6, lo=20)
    c = col([0.74, 0.72, 0.67]) * (1 + 0.08 * n + 0.05 * g)[..., None]
    seam = (np.abs((X * 6) % 1 - 0.5) > 0.494) | (np.abs(Y - 0.5) < 0.006)
    streaks = np.clip(noise(seed + 2, (STRIP, W), 3.0) * 1.5, 0, 1) * (Y < 0.7) * 0.15
    c = c * (1 - 0.35 * seam)[..., None] * (1 - streaks)[..., None]
    c = c * foot()[..., None]
    return c * (1 + 0.08 * (Y < 0.04))[..., None]


def adobe():
    n = noise(11, (STRIP, W), 2.4)
    g = noise(12, (STRIP, W), 0.8, lo=16)
    c = lerp(col([0.70, 0.57, 0.42]), col([0.80, 0.69, 0.52]), 0.5 + 0.5 * n)
    c = c * (1 + 0.07 * g)[..., None]
    crack = np.clip((1 - np.abs(noise(13, (STRIP, W), 2.0))) - 0.96, 0, 1) * 20
    patches = np.clip(noise(14, (STRIP, W), 2.6) * 2 - 1.0, 0, 1)
    brick = lerp(col([0.55, 0.42, 0.30]), col([0.62, 0.48, 0.34]), noise(15, (STRIP, W), 1.0))
    c = lerp(c, brick, patches * 0.8)
    return c * (1 - 0.4 * np.clip(crack, 0, 1))[..., None] * foot(0.25, 0.6)[..., None]


def ribs(base, seed, count=40, rust=0.25):
    rib = 0.5 + 0.5 * np.cos(X * count * 2 * np.pi)
    c = col(base) * (0.82 + 0.3 * rib)[..., None]
    rust_n = np.clip(noise(seed, (STRIP, W), 2.3) * 1.8 - 0.6, 0, 1) * rust
    streak = np.clip(noise(seed + 1, (STRIP, 64), 1.0).repeat(W // 64, 1) * 1.2, 0, 1) * Y * 0.35
    c = lerp(c, col([0.42, 0.22, 0.12]), rust_n + streak * rust * 2)
    edge = (Y < 0.05) | (Y > 0.95)
    return c * (1 - 0.3 * edge)[..., None] * foot(0.12, 0.75)[..., None]


def planks():
    board = np.floor(Y * 6)
    rng = np.random.default_rng(21)
    tone = rng.random(6)[board.astype(int)]
    grain = noise(22, (STRIP, W), 1.2, lo=6) * 0.5 + np.sin(X * 300 + 6 * noise(23, (STRIP, W), 2.0))
    c = lerp(col([0.42, 0.30, 0.19]), col([0.60, 0.46, 0.30]), tone * 0.7 + 0.1 * grain)
    gap = np.abs((Y * 6) % 1 - 0.5) > 0.45
    nail = ((X * 8) % 1 < 0.006) & ~gap
    return c * (1 - 0.55 * gap)[..., None] * (1 - 0.5 * nail)[..., None]


def sandbags():
    row = np.floor(Y * 3)
    xs = X * 10 + 0.5 * (row % 2)
    u = xs % 1
    v = (Y * 3) % 1
    bag = np.sqrt(np.clip(1 - ((u - 0.5) / 0.5) ** 6 - ((v - 0.5) / 0.5) ** 4, 0, 1))
    weave = noise(31, (STRIP, W), 0.4, lo=30)
    c = lerp(col([0.45, 0.40, 0.28]), col([0.66, 0.59, 0.43]), bag) * (1 + 0.08 * weave)[..., None]
    return c * (0.55 + 0.45 * np.clip(bag * 2, 0, 1))[..., None]


def barrel():
    band = (np.abs(Y - 0.2) < 0.03) | (np.abs(Y - 0.8) < 0.03)
    c = col([0.30, 0.34, 0.22]) * (1 + 0.1 * noise(41, (STRIP, W), 2.0))[..., None]
    c = lerp(c, col([0.5, 0.5, 0.45]), np.clip(noise(42, (STRIP, W), 2.0) * 2 - 1.1, 0, 1))
    return c * (1 - 0.35 * band)[..., None] * (1 - 0.3 * ((Y < 0.03) | (Y > 0.97)))[..., None]


def rock(warm):
    n = noise(51 if warm else 61, (STRIP, W), 2.2)
    g = noise(52 if warm else 62, (STRIP, W), 1.0, lo=10)
    strata = np.sin(Y * 14 + 2 * n) * 0.5 + 0.5
    if warm:
        c = lerp(col([0.52, 0.40, 0.29]), col([0.74, 0.62, 0.46]), 0.4 + 0.3 * n + 0.3 * strata)
    else:
        c = lerp(col([0.26, 0.26, 0.27]), col([0.50, 0.50, 0.50]), 0.4 + 0.3 * n + 0.3 * strata)
    crack = np.clip((1 - np.abs(noise(53 if warm else 63, (STRIP, W), 2.0))) - 0.93, 0, 1) * 12
    c = c * (1 + 0.12 * g)[..., None] * (1 - 0.5 * np.clip(crack, 0, 1))[..., None]
    return c * foot(0.3, 0.7)[..., None]


def bark():
    streak = noise(71, (STRIP, W // 8), 1.0).repeat(8, 1)
    c = lerp(col([0.18, 0.12, 0.08]), col([0.34, 0.25, 0.17]), 0.5 + 0.5 * streak)
    return c * (1 + 0.1 * noise(72, (STRIP, W), 1.0, lo=10))[..., None]


def needles():
    n = noise(81, (STRIP, W), 1.8)
    tufts = noise(82, (STRIP, W), 0.6, lo=24)
    c = lerp(col([0.07, 0.14, 0.09]), col([0.17, 0.29, 0.17]), 0.5 + 0.4 * n + 0.3 * tufts)
    # Lighter at the tips (the bottom edge of each tier), darker inside.
    return c * (0.6 + 0.6 * Y)[..., None]


def scrub():
    n = noise(91, (STRIP, W), 1.6)
    twig = noise(92, (STRIP, W), 0.4, lo=30)
    c = lerp(col([0.33, 0.30, 0.19]), col([0.58, 0.53, 0.34]), 0.5 + 0.5 * n)
    c = lerp(c, col([0.36, 0.26, 0.17]), np.clip(twig - 0.3, 0, 1))
    return c * (0.65 + 0.45 * (1 - Y))[..., None]


def roof():
    n = noise(101, (STRIP, W), 2.0)
    seam = (X * 24) % 1 < 0.05
    c = col([0.30, 0.28, 0.26]) * (1 + 0.12 * n)[..., None] * (1 - 0.3 * seam)[..., None]
    return lerp(c, col([0.40, 0.25, 0.16]), np.clip(noise(102, (STRIP, W), 2.4) * 2 - 0.8, 0, 1) * 0.6)


def crane_paint():
    n = noise(111, (STRIP, W), 2.0)
    c = col([0.86, 0.66, 0.16]) * (1 + 0.08 * n)[..., None]
    hazard = ((X * 16 + Y * 1.0) % 1 < 0.5) & (Y > 0.86)
    c = lerp(c, col([0.12, 0.12, 0.12]), hazard * 1.0)
    grime = np.clip(noise(112, (STRIP, W), 2.5) * 2 - 0.6, 0, 1) * 0.4
    return lerp(c, col([0.35, 0.30, 0.22]), grime) * foot(0.1, 0.7)[..., None]


def window_snow():
    """Left half: dark window glass in a frame; right half: snow."""
    left = X < 0.5
    frame = (np.abs((X * 2) % 1 - 0.5) > 0.44) | (Y < 0.08) | (Y > 0.92) | (np.abs(Y - 0.5) < 0.02)
    glass = lerp(col([0.10, 0.13, 0.16]), col([0.30, 0.36, 0.42]), 1 - Y)
    win = lerp(glass, col([0.35, 0.33, 0.30]), frame * 1.0)
    snow = col([0.90, 0.93, 0.97]) * (1 + 0.04 * noise(121, (STRIP, W), 2.0))[..., None]
    snow = snow * (0.85 + 0.15 * (1 - Y))[..., None]
    return np.where(left[..., None], win, snow)


MAKERS = {"concrete": concrete, "adobe": adobe,
          "metal_sheet": lambda: ribs([0.55, 0.57, 0.58], 31, 48, 0.2),
          "container_red": lambda: ribs([0.58, 0.20, 0.13], 33, 40, 0.3),
          "container_teal": lambda: ribs([0.13, 0.42, 0.43], 35, 40, 0.25),
          "planks": planks, "sandbags": sandbags, "barrel": barrel,
          "rock_warm": lambda: rock(True), "rock_grey": lambda: rock(False), "bark": bark,
          "needles": needles, "scrub": scrub, "roof": roof, "crane_paint": crane_paint,
          "window_snow": window_snow}


def make_atlas(path=OUT):
    img = np.concatenate([MAKERS[name]() for name in STRIPS], axis=0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    Image.fromarray((np.clip(img, 0, 1) * 255 + 0.5).astype(np.uint8), "RGB").save(path, optimize=True)
    print("wrote", os.path.normpath(path))
    return path


if __name__ == "__main__":
    make_atlas()
