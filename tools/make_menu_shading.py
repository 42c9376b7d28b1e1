#!/usr/bin/env python3
"""Makes the main menu's shading pictures: data/sprites/menu_shade_left.png
and menu_shade_top.png, black with an alpha that falls smoothly from the
screen's left edge (and its top) to nothing, so the menu's column and title
read over the moving field without visible bands. Pure Python; run
`python3 tools/make_menu_shading.py` and commit the pictures."""
import os

from make_weapon_pictures import ROOT, write_png

N = 256


def alpha(t, strength):
    """Darkness at t (0 at the edge, 1 where it ends): eased to nothing."""
    t = max(0.0, min(1.0, t))
    fall = (1.0 - t) ** 2 * (1.0 + 2.0 * t)  # smoothstep from 1 to 0
    return int(round(255 * strength * fall))


def main():
    sprites = os.path.join(ROOT, "sprites")
    write_png(os.path.join(sprites, "menu_shade_left.png"), N, 2,
              lambda x, y: (0, 0, 0, alpha(x / (N - 1), 0.6)))
    write_png(os.path.join(sprites, "menu_shade_top.png"), 2, N,
              lambda x, y: (0, 0, 0, alpha(y / (N - 1), 0.45)))


if __name__ == "__main__":
    main()
