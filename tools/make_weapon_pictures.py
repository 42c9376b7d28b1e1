#!/usr/bin/env python3
"""Makes the weapon HUD pictures (scope overlay, zoom dial, buttons) as PNG
files in data/sprites/ and data/textures/. Pure Python (zlib + struct), so it
runs anywhere; the files are committed, so builds need nothing from here."""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def write_png(path, w, h, pixel):
    """pixel(x, y) -> (r, g, b, a), y from the top."""
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            rows.extend(bytes(pixel(x, y)))
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def smooth(edge, v, width=1.5):
    """0 below edge - width, 1 above edge + width."""
    return max(0.0, min(1.0, (v - edge + width) / (2 * width)))


def scope_overlay(x, y, n=512):
    # Black outside the lens, a dark rim, a fine reticle with a gap and mil dots.
    c = (n - 1) / 2
    dx, dy = x - c, y - c
    r = math.hypot(dx, dy)
    lens = c * 0.97
    a = smooth(lens, r, 2.0)
    rim = max(0.0, 1 - abs(r - lens) / 6) * 0.8
    line = 0.0
    if (abs(dx) < 1.2 or abs(dy) < 1.2) and r > 18:
        line = 0.9 if r < lens * 0.75 else 1.0
    thick = (abs(dx) < 3.5 or abs(dy) < 3.5) and r > lens * 0.72
    dots = any(math.hypot(abs(dx) - k * 40, dy) < 3.2 or math.hypot(dx, abs(dy) - k * 40) < 3.2
               for k in (1, 2, 3))
    alpha = max(a, rim, line, 1.0 if thick else 0.0, 0.95 if dots else 0.0)
    return (5, 5, 5, int(alpha * 255))


def ring(x, y, n, inner, outer, rgb):
    c = (n - 1) / 2
    r = math.hypot(x - c, y - c)
    a = smooth(inner * c, r) * (1 - smooth(outer * c, r))
    return (*rgb, int(a * 255))


def disc(x, y, n, radius, rgb, rim_rgb=None):
    c = (n - 1) / 2
    r = math.hypot(x - c, y - c)
    a = 1 - smooth(radius * c, r)
    if rim_rgb and r > radius * c * 0.86:
        return (*rim_rgb, int(a * 255))
    return (*rgb, int(a * 255))


def fire_button(x, y, n=128):
    c = (n - 1) / 2
    dx, dy = x - c, y - c
    r = math.hypot(dx, dy)
    base = disc(x, y, n, 0.98, (170, 40, 30), (240, 220, 200))
    mark = (abs(dx) < 2.5 or abs(dy) < 2.5) and 10 < r < 40 or abs(r - 28) < 2.2
    return (250, 240, 230, base[3]) if mark else base


def main():
    s, t = os.path.join(ROOT, "sprites"), os.path.join(ROOT, "textures")
    write_png(os.path.join(s, "scope_overlay.png"), 512, 512, scope_overlay)
    write_png(os.path.join(s, "zoom_dial_track.png"), 256, 256,
              lambda x, y: ring(x, y, 256, 0.70, 0.98, (40, 40, 40)))
    write_png(os.path.join(s, "zoom_dial_fill.png"), 256, 256,
              lambda x, y: ring(x, y, 256, 0.72, 0.96, (230, 190, 60)))
    write_png(os.path.join(s, "zoom_dial_knob.png"), 64, 64,
              lambda x, y: disc(x, y, 64, 0.95, (235, 235, 235), (60, 60, 60)))
    write_png(os.path.join(s, "fire_button.png"), 128, 128, fire_button)
    write_png(os.path.join(s, "round_button.png"), 128, 128,
              lambda x, y: disc(x, y, 128, 0.98, (60, 70, 60), (200, 200, 190)))
    write_png(os.path.join(t, "zoom_step.png"), 96, 96,
              lambda x, y: disc(x, y, 96, 0.98, (50, 55, 50), (190, 190, 180)))
    write_png(os.path.join(t, "zoom_step_pressed.png"), 96, 96,
              lambda x, y: disc(x, y, 96, 0.98, (200, 160, 50), (250, 240, 200)))


if __name__ == "__main__":
    main()
