#!/usr/bin/env python3
"""Makes data/sprites/hud_coin.png, the coin shown beside every price and
coin count (menu, store, results screens, HUD offers): a gold coin with a
raised rim, an engraved ring, an embossed star and a soft highlight, drawn in
its own colours (show it untinted, colour white). Pure Python; run
`python3 tools/make_coin_picture.py` and commit the picture."""
import math
import os

from make_weapon_pictures import ROOT, smooth, write_png

N = 128
RIM_DARK = (150, 98, 24)
RIM_LIGHT = (246, 200, 84)
FACE_LIGHT = (255, 226, 120)
FACE_DARK = (222, 158, 44)
ENGRAVE = (170, 112, 26)
STAR = (200, 132, 30)
STAR_LIGHT = (255, 238, 160)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def star_distance(x, y, outer, inner):
    """Signed distance-like measure to a five-pointed star centred at 0
    (negative inside), from the polar form of its outline."""
    r = math.hypot(x, y)
    if r < 1e-6:
        return -outer
    a = math.atan2(x, -y)  # 0 at the top point
    sector = 2 * math.pi / 5
    t = abs(((a % sector) + sector) % sector - sector / 2) / (sector / 2)  # 1 at a point, 0 between
    # Edge radius along this direction: straight edges between points and notches.
    edge = inner + (outer - inner) * t ** 1.6
    return r - edge


def coin(x, y):
    c = (N - 1) / 2
    dx, dy = x - c, y - c
    r = math.hypot(dx, dy)
    outer = c * 0.96
    alpha = 1 - smooth(outer, r, 1.2)
    if alpha <= 0:
        return (0, 0, 0, 0)
    # Light comes from the top left: a gradient across the face, the rim lit
    # on the top-left side and shaded on the other.
    along = (dx + dy) / (2 * outer) + 0.5  # 0 top-left .. 1 bottom-right
    face_r = outer * 0.80
    if r > face_r:
        col = mix(RIM_LIGHT, RIM_DARK, along)
        # A thin dark line where the rim meets the face, and at the edge.
        col = mix(col, RIM_DARK, max(0.0, 1 - abs(r - face_r) / 1.6) * 0.8)
        col = mix(col, RIM_DARK, max(0.0, 1 - (outer - r) / 2.0) * 0.6)
    else:
        col = mix(FACE_LIGHT, FACE_DARK, along)
        ring = abs(r - face_r * 0.84)
        col = mix(col, ENGRAVE, max(0.0, 1 - ring / 1.3) * 0.9)
        d = star_distance(dx, dy + 1.5, face_r * 0.62, face_r * 0.27)
        inside = 1 - smooth(0, d, 1.0)
        if inside > 0:
            # Embossed: the star's upper-left half catches the light.
            lit = 0.5 - (dx + dy) / (face_r * 1.6)
            star_col = mix(STAR, STAR_LIGHT, lit * 0.8)
            col = mix(col, star_col, inside)
        # A soft highlight on the upper left of the face.
        h = math.hypot(dx + face_r * 0.35, dy + face_r * 0.40)
        col = mix(col, (255, 250, 225), max(0.0, 1 - h / (face_r * 0.55)) * 0.35)
    return (int(col[0]), int(col[1]), int(col[2]), int(alpha * 255))


def main():
    write_png(os.path.join(ROOT, "sprites", "hud_coin.png"), N, N, coin)


if __name__ == "__main__":
    main()
