#!/usr/bin/env python3
"""Makes the tutorial hint pictures as PNG files in data/sprites/: a bold
arrow (pointing right; the hints turn it toward the control they mean) and a
"tap here" ring. Pure Python; the files are committed, so builds need
nothing from here."""
import math
import os

from make_weapon_pictures import ROOT, write_png

YELLOW = (255, 206, 48)
OUTLINE = (25, 22, 12)


def arrow_inside(x, y, grow):
    """The arrow in a 128 x 128 box, centre line y = 64, grown by `grow` px."""
    dy = abs(y - 64)
    if 12 - grow <= x <= 70 and dy <= 15 + grow:
        return True  # shaft
    if 58 - grow <= x <= 120 + grow * 1.6:
        # head: a triangle from half-height 46 at x = 58 down to a point at x = 120
        half = 46 * (120 - x) / 62 + grow * 1.2
        return dy <= half
    return False


def coverage(inside, x, y, grow, n=4):
    hits = sum(inside(x + (i + 0.5) / n, y + (j + 0.5) / n, grow) for i in range(n) for j in range(n))
    return hits / (n * n)


def arrow(x, y):
    body = coverage(arrow_inside, x, y, 0)
    rim = coverage(arrow_inside, x, y, 5)
    if rim <= 0:
        return (0, 0, 0, 0)
    r, g, b = (int(OUTLINE[k] + (YELLOW[k] - OUTLINE[k]) * body) for k in range(3))
    return (r, g, b, int(255 * rim))


def tap_ring(x, y, n=128):
    c = (n - 1) / 2
    r = math.hypot(x - c, y - c)
    ring = max(0.0, 1 - abs(r - c * 0.8) / 7)
    rim = max(0.0, 1 - abs(r - c * 0.8) / 11)
    if rim <= 0:
        return (0, 0, 0, 0)
    col = tuple(int(OUTLINE[k] + (YELLOW[k] - OUTLINE[k]) * min(1.0, ring * 1.4)) for k in range(3))
    return (*col, int(255 * min(1.0, rim * 1.6)))


def main():
    s = os.path.join(ROOT, "sprites")
    write_png(os.path.join(s, "tut_arrow.png"), 128, 128, arrow)
    write_png(os.path.join(s, "tut_tap_ring.png"), 128, 128, tap_ring)


if __name__ == "__main__":
    main()
