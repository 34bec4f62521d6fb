#!/usr/bin/env python3
"""Draws the launcher's pictures: the home screen's banner (1600 x 404) and the
window icon (256 x 256), both 8-bit RGBA PNG files in launcher/resources/.

Only the standard library is used (zlib for the PNG encoding), so the art can
be redrawn on any machine: tools/draw_launcher_art.py [output folder]. The
title lettering uses the launcher's 5x7 pixel font, drawn as soft round dots.
"""

import math
import os
import struct
import sys
import zlib

# The 5x7 pixel font of the fallback window (rows top to bottom, bit 4 = left).
GLYPHS = {
    " ": [0, 0, 0, 0, 0, 0, 0],
    "A": [0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11],
    "B": [0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E],
    "C": [0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E],
    "E": [0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F],
    "I": [0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x1F],
    "J": [0x07, 0x02, 0x02, 0x02, 0x12, 0x12, 0x0C],
    "M": [0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11],
    "O": [0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E],
    "P": [0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10],
    "R": [0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11],
    "T": [0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04],
    "W": [0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A],
    "2": [0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F],
}

CREAM = (245, 239, 220)
AMBER = (246, 166, 35)
DEEP_AMBER = (217, 138, 18)
VIOLET = (74, 68, 168)
DARK = (26, 24, 68)


class Canvas:
    """Straight-alpha RGBA pixels as floats; shapes are blended "over"."""

    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def blend(self, x, y, rgb, a):
        if a <= 0.0 or x < 0 or y < 0 or x >= self.w or y >= self.h:
            return
        p = self.px[y * self.w + x]
        out_a = a + p[3] * (1.0 - a)
        if out_a <= 0.0:
            return
        for i in range(3):
            p[i] = (rgb[i] * a + p[i] * p[3] * (1.0 - a)) / out_a
        p[3] = out_a

    def disc(self, cx, cy, r, rgb, alpha=1.0, feather=1.2):
        """A round dot with a soft edge `feather` pixels wide."""
        x0, x1 = int(cx - r - feather), int(cx + r + feather) + 1
        y0, y1 = int(cy - r - feather), int(cy + r + feather) + 1
        for y in range(y0, y1):
            for x in range(x0, x1):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                cover = min(1.0, max(0.0, (r + feather * 0.5 - d) / feather))
                self.blend(x, y, rgb, cover * alpha)

    def glow(self, cx, cy, r, rgb, alpha):
        """A soft light that fades to nothing at radius r."""
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) / r
                if d < 1.0:
                    self.blend(x, y, rgb, alpha * (1.0 - d) ** 2)

    def png(self):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                p = self.px[y * self.w + x]
                raw += bytes(max(0, min(255, int(round(c * 255.0 if i == 3 else c)))) for i, c in enumerate(p))
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
                chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def lettering(canvas, text, left, top, cell, top_rgb, bottom_rgb, outline=True):
    """Pixel-font text, each lit cell a round dot; colour runs from top to bottom."""
    dots = []
    for n, ch in enumerate(text):
        for row, bits in enumerate(GLYPHS[ch]):
            for col in range(5):
                if bits & (0x10 >> col):
                    dots.append((left + (n * 6 + col + 0.5) * cell, top + (row + 0.5) * cell, row))
    if outline:
        for cx, cy, _ in dots:
            canvas.disc(cx + cell * 0.08, cy + cell * 0.16, cell * 0.62, DARK, 0.9)
    for cx, cy, row in dots:
        canvas.disc(cx, cy, cell * 0.5, mix(top_rgb, bottom_rgb, row / 6.0))
    for cx, cy, _ in dots:
        canvas.disc(cx - cell * 0.14, cy - cell * 0.16, cell * 0.16, (255, 255, 255), 0.35)


def text_width(text, cell):
    return (len(text) * 6 - 1) * cell


def stars(canvas, count, seed, top, bottom):
    state = seed
    for _ in range(count):
        state = (state * 1664525 + 1013904223) & 0xFFFFFFFF
        x = (state >> 8) / float(1 << 24) * canvas.w
        state = (state * 1664525 + 1013904223) & 0xFFFFFFFF
        y = top + (state >> 8) / float(1 << 24) * (bottom - top)
        state = (state * 1664525 + 1013904223) & 0xFFFFFFFF
        r = 0.8 + (state >> 8) / float(1 << 24) * 1.8
        canvas.glow(x, y, r * 4.0, CREAM, 0.25)
        canvas.disc(x, y, r, CREAM, 0.9)


def banner():
    c = Canvas(1600, 404)
    # Rolling hills along the bottom, fading out towards the top.
    for x in range(c.w):
        for layer, (rgb, base, amp, freq, phase) in enumerate(
                [(VIOLET, 330, 26, 0.006, 0.0), ((48, 43, 118), 352, 20, 0.011, 1.7)]):
            top = base - amp * math.sin(x * freq + phase) - amp * 0.5 * math.sin(x * freq * 2.3 + phase)
            # Soft at the crest, and fading out towards the picture's edges so
            # that it melts into the home screen behind it.
            sides = min(1.0, min(x, c.w - 1 - x) / 160.0)
            for y in range(int(top), c.h):
                crest = min(1.0, (y - top + 1) / 2.0)
                bottom = min(1.0, max(0.0, (c.h - 1 - y) / 70.0))
                c.blend(x, y, rgb, 0.85 * crest * bottom * sides)
    stars(c, 46, 0x5EED, 8, 300)
    c.glow(800, 200, 520, AMBER, 0.10)
    small, big = 12, 22
    lettering(c, "PROJECT", (c.w - text_width("PROJECT", small)) / 2, 34, small, CREAM, (210, 200, 230))
    lettering(c, "BRIMWATER 2", (c.w - text_width("BRIMWATER 2", big)) / 2, 34 + 7 * small + 26, big, (255, 214, 120),
              DEEP_AMBER)
    return c


def icon():
    c = Canvas(256, 256)
    # A rounded badge with a violet gradient and an amber rim.
    radius, inset = 56, 10
    for y in range(256):
        for x in range(256):
            qx = min(max(x + 0.5, inset + radius), 256 - inset - radius)
            qy = min(max(y + 0.5, inset + radius), 256 - inset - radius)
            d = math.hypot(x + 0.5 - qx, y + 0.5 - qy) - radius
            if d < 1.0:
                t = y / 255.0
                rim = 1.0 if d > -9.0 else 0.0
                rgb = mix((74, 68, 168), DARK, t) if rim == 0.0 else mix(AMBER, DEEP_AMBER, t)
                c.blend(x, y, rgb, min(1.0, 1.0 - d))
    c.glow(128, 150, 110, AMBER, 0.22)
    stars(c, 9, 0xB2, 28, 110)
    cell = 22
    lettering(c, "2", (256 - text_width("2", cell)) / 2, 60, cell, (255, 214, 120), DEEP_AMBER)
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "launcher", "resources")
    os.makedirs(out, exist_ok=True)
    for name, picture in (("banner.png", banner()), ("icon.png", icon())):
        with open(os.path.join(out, name), "wb") as f:
            f.write(picture.png())
        print(os.path.join(out, name))


if __name__ == "__main__":
    main()
