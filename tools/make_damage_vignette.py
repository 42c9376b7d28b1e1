#!/usr/bin/env python3
"""Writes data/sprites/damage_vignette.png: the red edge the HUD shows when the
player is hit. White, so the HUD's colour tints it; clear in the middle and
rising to full at the screen's edges along a rounded rectangle, so the view
stays readable while the hit is plain to see. Nothing shows where the rounded
rectangle's radius is under 0.8, which holds over the middle 0.164-0.836 of
each side: the HUD's damage_overlay leaves 0.17-0.83 undrawn (clear_centre)."""
import os
import struct
import zlib

W, H = 256, 160
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "data", "sprites", "damage_vignette.png")


def smoothstep(e0, e1, v):
    t = min(max((v - e0) / (e1 - e0), 0.0), 1.0)
    return t * t * (3 - 2 * t)


def alpha(x, y):
    u = abs((x + 0.5) / W * 2 - 1)
    v = abs((y + 0.5) / H * 2 - 1)
    d = (u ** 4 + v ** 4) ** 0.25  # a rounded rectangle
    return 0.85 * smoothstep(0.8, 1.08, d) ** 1.7


def png(w, h, rows):
    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


rows = []
for y in range(H):
    r = []
    for x in range(W):
        r += [255, 255, 255, round(alpha(x, y) * 255)]
    rows.append(r)
with open(OUT, "wb") as f:
    f.write(png(W, H, rows))
print(OUT)
