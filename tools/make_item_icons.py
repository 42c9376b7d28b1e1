#!/usr/bin/env python3
"""Makes data/sprites/hud_hourglass.png, the picture of the item that slows
the soldiers for a while (the game counts it with the medic kits): an
hourglass with its sand running, white on clear (tinted by the Image colour)
like the other HUD icons. Pure Python; run `python3 tools/make_item_icons.py`
and commit the picture."""
import os

from make_tutorial_pictures import coverage
from make_weapon_pictures import ROOT, write_png

N = 128
TOP, BOTTOM = 14, 114      # inner faces of the two caps
CAP = 10                   # cap thickness
CAP_HALF = 44              # half the caps' width
BULB_HALF = 34             # half the glass's width at the caps
NECK_HALF = 5              # half the glass's width at the waist
WALL = 6                   # the glass's stroke
MID = (TOP + BOTTOM) / 2


def half_width(y):
    """Half the glass's inner width at height y (its two bulbs meet at MID)."""
    t = abs(y - MID) / (MID - TOP)
    return NECK_HALF + (BULB_HALF - NECK_HALF) * t ** 0.6


def glass(x, y, grow):
    if not TOP - grow <= y <= BOTTOM + grow:
        return False
    w = half_width(min(max(y, TOP), BOTTOM))
    return w - WALL - grow <= abs(x - N / 2) <= w + grow


def caps(x, y, grow):
    dx = abs(x - N / 2)
    in_top = TOP - CAP - grow <= y <= TOP + grow
    in_bottom = BOTTOM - grow <= y <= BOTTOM + CAP + grow
    return (in_top or in_bottom) and dx <= CAP_HALF + grow


def sand(x, y, grow):
    dx = abs(x - N / 2)
    # What is left in the upper bulb, just above the waist.
    if MID - 22 - grow <= y <= MID and dx <= half_width(y) - WALL - 2 + grow:
        return True
    # The thread falling through the waist.
    if MID <= y <= BOTTOM - 18 and dx <= 2 + grow:
        return True
    # The heap in the lower bulb: a mound under the thread.
    if y <= BOTTOM and dx <= half_width(y) - WALL - 2 + grow:
        return y >= BOTTOM - 26 + dx * 0.45 - grow
    return False


def inside(x, y, grow):
    return glass(x, y, grow) or caps(x, y, grow) or sand(x, y, grow)


def hourglass(x, y):
    a = coverage(inside, x, y, 0)
    return (255, 255, 255, int(255 * a))


def main():
    write_png(os.path.join(ROOT, "sprites", "hud_hourglass.png"), N, N, hourglass)


if __name__ == "__main__":
    main()
