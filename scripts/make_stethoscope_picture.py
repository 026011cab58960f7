#!/usr/bin/env python3
"""Draws the dial of the multi-value meters ("stethoscope.bmp" in
"stethoscope" of the shipped skin) as a 24-bit BMP:

    python3 scripts/make_stethoscope_picture.py skin/Bmp

A light meter face in a dark bezel 10 pixels wide (the program clips its
texts and the needle to the face), and a scale arc from -50 to +50 degrees
about the needle's pivot, which lies 9 pixels below the picture's bottom
edge, ticked at the decades of the peak voltage (the program writes their
figures) and at their steps; the last fifth of the scale is red. The program draws the
needle, the channel label and the "Peak Level" caption itself. The output
is committed; running the script again gives the same bytes."""
import math
import os
import struct
import sys

W, H = 300, 200
BEZEL = (60, 60, 60)
RIM = (140, 140, 140)
FACE = (236, 232, 214)
TICK = (40, 40, 40)
RED = (200, 30, 30)
PIVOT = (W / 2.0, H + 9.0)
RADIUS = H * 9 // 10 + 10  # the needle's length


def write_bmp(path, w, h, px):
    stride = (w * 3 + 3) & ~3
    rows = []
    for y in range(h - 1, -1, -1):  # bottom-up
        row = b"".join(bytes((b, g, r)) for (r, g, b) in px[y])
        rows.append(row + b"\x00" * (stride - w * 3))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + info + data)


def picture():
    px = [[BEZEL] * W for _ in range(H)]
    for y in range(8, H - 8):
        for x in range(8, W - 8):
            px[y][x] = RIM
    for y in range(10, H - 10):
        for x in range(10, W - 10):
            px[y][x] = FACE

    def polar(angle, r):
        a = math.radians(90.0 - angle)
        return PIVOT[0] + r * math.cos(a), PIVOT[1] - r * math.sin(a)

    def dot(x, y, c):
        xi, yi = int(round(x)), int(round(y))
        if 10 <= xi < W - 10 and 10 <= yi < H - 10:
            px[yi][xi] = c

    def line(a, r0, r1, c, width):
        steps = int((r1 - r0) * 2) + 1
        for i in range(steps + 1):
            r = r0 + (r1 - r0) * i / steps
            x, y = polar(a, r)
            for dx in range(-(width // 2), width - width // 2):
                dot(x + dx, y, c)

    outer = RADIUS - 22
    # The scale arc, red over its last fifth.
    for i in range(0, 1001):
        a = -50.0 + i * 0.1
        c = RED if a >= 30.0 else TICK
        for dr in (0, 1):
            x, y = polar(a, outer + dr)
            dot(x, y, c)
        if a >= 30.0:
            for dr in range(2, 6):
                x, y = polar(a, outer + dr)
                dot(x, y, RED)
    # The needle stands at 16 log10(V / 12 uV) - 48 degrees for a peak of V volts: long ticks
    # at the decades the program writes its figures at, short ones at 2..9 of each decade.
    def angle_of(volts):
        return 16.0 * math.log10(volts / 12e-6) - 48.0

    for decade in range(-5, 2):
        for m in range(1, 10):
            a = angle_of(m * 10.0 ** decade)
            if a < -50.0 or a > 50.0:
                continue
            c = RED if a >= 30.0 else TICK
            if m == 1:
                line(a, outer - 12, outer, c, 2)
            else:
                line(a, outer - 6, outer, c, 1)
    return px


def main(out):
    write_bmp(os.path.join(out, "stethoscope", "stethoscope.bmp"), W, H, picture())


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "skin/Bmp")
