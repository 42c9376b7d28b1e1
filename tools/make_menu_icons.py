#!/usr/bin/env python3
"""Makes data/sprites/menu_more_games.png, the more-games sign the menu's
rate button shows to a player who declined to rate the game: four rounded
tiles in a square, white (tinted by the Image colour). Pure Python; run
`python3 tools/make_menu_icons.py` and commit the picture."""
import os

from make_weapon_pictures import ROOT, smooth, write_png

N = 64
TILE = 26      # each tile's side
GAP = 6        # between the tiles
RADIUS = 6     # corner rounding


def tile_distance(x, y, x0, y0):
    """Signed distance to a rounded square with its top left at (x0, y0)."""
    half = TILE / 2
    cx, cy = x0 + half, y0 + half
    qx = abs(x - cx) - (half - RADIUS)
    qy = abs(y - cy) - (half - RADIUS)
    outside = (max(qx, 0) ** 2 + max(qy, 0) ** 2) ** 0.5
    return outside + min(max(qx, qy), 0) - RADIUS


def more_games(x, y):
    start = (N - 2 * TILE - GAP) / 2
    px, py = x + 0.5, y + 0.5
    d = min(tile_distance(px, py, start + i * (TILE + GAP), start + j * (TILE + GAP))
            for i in (0, 1) for j in (0, 1))
    a = 1.0 - smooth(0.0, d, 0.8)
    return (255, 255, 255, int(round(a * 255)))


if __name__ == "__main__":
    write_png(os.path.join(ROOT, "sprites", "menu_more_games.png"), N, N, more_games)
