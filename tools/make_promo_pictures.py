#!/usr/bin/env python3
"""Makes the scene-default pictures of the cross-promotion panels.

data/sprites/promo_inst_1..5.png (640 x 400, the interstitial's pictures) and
data/sprites/promo_icon_1..8.png (128 x 128, banner and tile icons): simple
painted scenes (sky gradient, hills, a sun, a target ring) in a different
palette each, so a tester can tell which game a panel shows. Pure Python
(zlib + struct), run from anywhere: tools/make_promo_pictures.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "sprites")

PALETTES = [  # sky top, sky bottom, hills, sun, ring
    ((20, 40, 90), (240, 150, 80), (40, 50, 40), (255, 220, 120), (230, 60, 50)),
    ((10, 20, 40), (60, 90, 160), (20, 30, 50), (230, 230, 255), (120, 220, 255)),
    ((90, 140, 200), (200, 230, 250), (70, 120, 60), (255, 250, 200), (240, 180, 40)),
    ((60, 20, 60), (230, 90, 120), (50, 20, 40), (255, 200, 150), (255, 255, 255)),
    ((30, 60, 40), (150, 200, 120), (30, 60, 30), (250, 240, 160), (200, 40, 40)),
    ((70, 60, 50), (220, 190, 140), (110, 80, 50), (255, 230, 170), (40, 40, 40)),
    ((0, 30, 60), (0, 140, 170), (0, 60, 80), (220, 255, 250), (255, 140, 0)),
    ((40, 40, 40), (140, 140, 150), (60, 60, 70), (255, 255, 255), (90, 200, 90)),
]


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def paint(w, h, pal, seed):
    top, bottom, hills, sun, ring = pal
    rows = []
    sx, sy, sr = w * (0.25 + 0.1 * seed), h * 0.35, h * 0.12
    cx, cy, rr = w * 0.68, h * 0.55, h * 0.22
    for y in range(h):
        row = bytearray([0])  # PNG filter: none
        for x in range(w):
            c = mix(top, bottom, y / (h - 1))
            if (x - sx) ** 2 + (y - sy) ** 2 < sr * sr:
                c = sun
            ridge = h * (0.7 + 0.08 * math.sin(x / w * 6.3 + seed) + 0.04 * math.sin(x / w * 17 + seed * 2))
            if y > ridge:
                c = mix(hills, (0, 0, 0), min(1, (y - ridge) / h))
            d = math.hypot(x - cx, y - cy)
            if abs(d - rr) < h * 0.012 or (d < rr and (abs(x - cx) < h * 0.006 or abs(y - cy) < h * 0.006)):
                c = ring
            row += bytes(c)
        rows.append(bytes(row))
    return b"".join(rows)


def png(path, w, h, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    os.makedirs(OUT, exist_ok=True)
    for i in range(5):
        png(os.path.join(OUT, "promo_inst_%d.png" % (i + 1)), 640, 400, paint(640, 400, PALETTES[i], i))
    for i in range(8):
        png(os.path.join(OUT, "promo_icon_%d.png" % (i + 1)), 128, 128, paint(128, 128, PALETTES[i], i + 3))


if __name__ == "__main__":
    main()
