#!/usr/bin/env python3
"""Draws the sensor-angle picture of the sensor dialogs ("SensorAngles" in the
program's picture folder, shown in place of the metafile of that name) as a PNG: the shaft seen from the drive end, two sensors on it, the angles
counted from the top clockwise, and the turning direction.

    python3 scripts/make_sensor_angles_picture.py skin/Bmp

The output is committed; running the script again gives the same bytes."""
import math
import os
import struct
import sys
import zlib

W, H = 397, 244
PAPER = (255, 255, 255)
INK = (40, 40, 40)
SHAFT = (200, 200, 200)
SENSOR = (0, 90, 170)
ANGLE = (200, 60, 0)
# A 5 x 7 font of the few characters the picture writes.
GLYPHS = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "d": ["01100", "10010", "10010", "01100", "00000", "00000", "00000"],  # the degree sign
    " ": ["00000"] * 7,
}


def write_png(path, px):
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in px)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def picture():
    px = [[PAPER] * W for _ in range(H)]

    def put(x, y, c):
        if 0 <= x < W and 0 <= y < H:
            px[y][x] = c

    def disc(cx, cy, r, c):
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    put(x, y, c)

    def ring(cx, cy, r, width, c, a0=0.0, a1=360.0):
        # Angles from the top, clockwise, as the dialogs count them.
        for y in range(int(cy - r - width), int(cy + r + width) + 1):
            for x in range(int(cx - r - width), int(cx + r + width) + 1):
                d = math.hypot(x - cx, y - cy)
                if abs(d - r) > width / 2:
                    continue
                a = math.degrees(math.atan2(x - cx, cy - y)) % 360
                if a0 <= a <= a1:
                    put(x, y, c)

    def line(x0, y0, x1, y1, width, c):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, c)

    def text(x, y, s, scale, c):
        for ch in s:
            for gy, bits in enumerate(GLYPHS[ch]):
                for gx, bit in enumerate(bits):
                    if bit == "1":
                        for dy in range(scale):
                            for dx in range(scale):
                                put(x + gx * scale + dx, y + gy * scale + dy, c)
            x += 6 * scale

    def at(cx, cy, r, a):
        t = math.radians(a)
        return cx + r * math.sin(t), cy - r * math.cos(t)

    cx, cy, r = 150, 128, 62
    disc(cx, cy, r, SHAFT)
    ring(cx, cy, r, 3, INK)
    disc(cx, cy, 5, INK)
    # The zero direction and the two sensors: A at 0 degrees, B at 90 degrees.
    line(cx, cy, *at(cx, cy, r + 30, 0), 1, INK)
    for a, name in ((0, "A"), (90, "B")):
        x0, y0 = at(cx, cy, r + 4, a)
        x1, y1 = at(cx, cy, r + 30, a)
        line(x0, y0, x1, y1, 14, SENSOR)
        lx, ly = at(cx, cy, r + 17, a)
        if a == 0:
            text(int(lx) - 30, int(ly) - 10, name, 3, SENSOR)
        else:
            text(int(lx) - 7, int(ly) - 32, name, 3, SENSOR)
    # The angle from A to B, its arrow head at B.
    ring(cx, cy, r - 18, 3, ANGLE, 4, 84)
    hx, hy = at(cx, cy, r - 18, 86)
    line(hx, hy, *at(cx, cy, r - 26, 74), 3, ANGLE)
    line(hx, hy, *at(cx, cy, r - 10, 74), 3, ANGLE)
    text(cx + 12, cy - r - 30, "0d", 3, INK)
    text(cx + r + 30, cy + 16, "90d", 3, ANGLE)
    # The turning direction on the right: an arc with an arrow, clockwise.
    tx, ty, tr = 320, 120, 40
    ring(tx, ty, tr, 4, INK, 300, 360)
    ring(tx, ty, tr, 4, INK, 0, 150)
    hx, hy = at(tx, ty, tr, 152)
    line(hx, hy, *at(tx, ty, tr - 12, 132), 4, INK)
    line(hx, hy, *at(tx, ty, tr + 12, 132), 4, INK)
    disc(tx, ty, 4, INK)
    return px


def main(out):
    write_png(os.path.join(out, "SensorAngles.png"), picture())


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "skin/Bmp")
