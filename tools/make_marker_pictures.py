#!/usr/bin/env python3
"""Makes the on-screen marker pictures as PNG files in data/sprites/: a red
chevron pointing down at a marked enemy, and a red arrowhead (pointing up;
the marker turns it toward a target out of view). Pure Python; the files are
committed, so builds need nothing from here."""
import os

from make_tutorial_pictures import coverage
from make_weapon_pictures import ROOT, write_png

RED = (226, 52, 40)
RIM = (255, 245, 230)


def chevron_inside(x, y, grow):
    """A downward chevron in a 64 x 64 box: two bars meeting at (32, 52)."""
    # Distance below the chevron's upper edge, which runs from (6, 14) down to
    # (32, 44) and back up to (58, 14); the bar is 14 px thick.
    dx = abs(x - 32)
    top = 44 - dx * 30 / 26
    return dx <= 26 + grow and top - grow <= y <= top + 14 + grow


def head_inside(x, y, grow):
    """An upward arrowhead in a 64 x 64 box: apex (32, 6), base y = 54."""
    if y > 54 + grow or y < 6 - grow:
        return False
    half = (y - 6) * 26 / 48 + grow
    return abs(x - 32) <= half


def painter(inside):
    def paint(x, y):
        body = coverage(inside, x, y, 0)
        rim = coverage(inside, x, y, 3)
        if rim <= 0:
            return (0, 0, 0, 0)
        r, g, b = (int(RIM[k] + (RED[k] - RIM[k]) * body) for k in range(3))
        return (r, g, b, int(255 * rim))
    return paint


def main():
    s = os.path.join(ROOT, "sprites")
    write_png(os.path.join(s, "marker_enemy.png"), 64, 64, painter(chevron_inside))
    write_png(os.path.join(s, "marker_arrow.png"), 64, 64, painter(head_inside))


if __name__ == "__main__":
    main()
