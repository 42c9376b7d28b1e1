#!/usr/bin/env python3
"""Makes the harbour water's ripple texture, data/textures/water_ripples.png:
a 128 x 128 tile of soft light and dark bands that repeats seamlessly, so a
scrolling water plane (scrollTexture) shows moving ripples. Pure Python; the file is committed, so builds need nothing from here."""
import math
import os

from make_weapon_pictures import write_png

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "textures",
                   "water_ripples.png")
SIZE = 128


def ripple(x, y):
    # Whole numbers of waves across the tile keep its edges seamless.
    u, v = 2 * math.pi * x / SIZE, 2 * math.pi * y / SIZE
    w = (math.sin(3 * u + 2 * math.sin(v)) + 0.6 * math.sin(5 * v + u) +
         0.35 * math.sin(7 * u - 4 * v)) / 1.95
    light = 0.82 + 0.18 * w
    return (int(255 * light), int(255 * min(1.0, light + 0.04)), 255, 255)


if __name__ == "__main__":
    write_png(OUT, SIZE, SIZE, ripple)
    print("wrote", os.path.normpath(OUT))
