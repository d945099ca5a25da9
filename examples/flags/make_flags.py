#!/usr/bin/env python3
"""Draws the flag pictures of the language page (48 x 32, 24-bit BMP) into the demo workspace.

Usage: examples/flags/make_flags.py [LANGUAGE_DIR]   (default: examples/workspace/LANGUAGE)
The pictures are simple drawings of our own; run again after changing one.
"""
import os
import struct
import sys

W, H = 48, 32


def bmp(pixels):
    """pixels[y][x] = (r, g, b), y = 0 at the top."""
    row_bytes = (W * 3 + 3) & ~3
    data = bytearray()
    for y in range(H - 1, -1, -1):  # BMP rows go bottom-up
        row = bytearray()
        for x in range(W):
            r, g, b = pixels[y][x]
            row += bytes((b, g, r))
        row += b"\0" * (row_bytes - len(row))
        data += row
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)


def canvas(color):
    return [[color for _ in range(W)] for _ in range(H)]


def frame(p, color=(90, 90, 90)):
    for x in range(W):
        p[0][x] = p[H - 1][x] = color
    for y in range(H):
        p[y][0] = p[y][W - 1] = color
    return p


def italiano():
    p = canvas((255, 255, 255))
    for y in range(H):
        for x in range(W):
            if x < W // 3:
                p[y][x] = (0, 140, 69)
            elif x >= 2 * W // 3:
                p[y][x] = (205, 33, 42)
    return frame(p)


def english():
    # Blue field, a white saltire, a red cross on a white band.
    p = canvas((1, 33, 105))
    for y in range(H):
        for x in range(W):
            d1 = abs(x * H - y * W) / W
            d2 = abs(x * H - (H - 1 - y) * W) / W
            if d1 < 3 or d2 < 3:
                p[y][x] = (255, 255, 255)
            if abs(x - W // 2) < 6 or abs(y - H // 2) < 5:
                p[y][x] = (255, 255, 255)
            if abs(x - W // 2) < 3 or abs(y - H // 2) < 3:
                p[y][x] = (200, 16, 46)
    return frame(p)


def default_flag():
    # A neutral grey card with a stylised globe: used for a language without its own picture.
    p = canvas((226, 230, 236))
    cx, cy, r = W / 2 - 0.5, H / 2 - 0.5, 11.5
    for y in range(H):
        for x in range(W):
            dx, dy = x - cx, y - cy
            d = (dx * dx + dy * dy) ** 0.5
            if d <= r:
                p[y][x] = (80, 130, 190)
                if abs(d - r) < 1.2 or abs(dy) < 0.8 or abs(dx) < 0.8 or abs(abs(dy) - 6) < 0.7:
                    p[y][x] = (240, 244, 250)
                elif abs(dx * dx / 36 + dy * dy / (r * r) - 1) < 0.12:
                    p[y][x] = (240, 244, 250)
    return frame(p, (150, 150, 150))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "workspace", "LANGUAGE")
    for name, draw in (("English", english), ("Italiano", italiano), ("DefaultFlag", default_flag)):
        with open(os.path.join(out, name + ".bmp"), "wb") as f:
            f.write(bmp(draw()))


if __name__ == "__main__":
    main()
