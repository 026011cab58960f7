#!/usr/bin/env python3
"""Draws the sensor-angle picture of the sensor dialogs ("SensorAngles" in the
program's picture folder, shown in place of the metafile of that name) as a PNG at the size the
window shows it: the shaft seen from the drive end, two sensors on it, the angles counted from
the top clockwise, and the turning direction. Shapes and letters are strokes sampled 4 x 4 a
pixel, so their edges are smooth and not a pixel font's steps.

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
ANGLE = (190, 55, 0)
# Drawn at the size shown, each pixel the mean of S x S samples, so edges and letters are smooth.
S = 4
CAP = 17.0      # the letters' height in pixels
STROKE = 0.115  # their stroke width, in letter heights


def arc(cx, cy, rx, ry, a0, a1, n=32):
    # Degrees from the right, clockwise on the screen.
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


# The few characters the picture writes, as strokes through a box one letter high
# ("d" is the degree sign): each an advance and a list of polylines.
GLYPHS = {
    "0": (0.68, [arc(0.3, 0.5, 0.25, 0.48, 0, 360, 48)]),
    "9": (0.68, [arc(0.3, 0.31, 0.25, 0.29, 0, 360, 40),
                 [(0.55, 0.31), (0.55, 0.62)] + arc(0.3, 0.62, 0.25, 0.36, 0, 125, 24)]),
    "A": (0.72, [[(0.02, 1.0), (0.33, 0.0), (0.64, 1.0)], [(0.13, 0.66), (0.53, 0.66)]]),
    "B": (0.7, [[(0.06, 0.0), (0.06, 1.0)],
                [(0.06, 0.0), (0.32, 0.0)] + arc(0.32, 0.235, 0.235, 0.235, -90, 90, 20) + [(0.06, 0.47)],
                [(0.06, 0.47), (0.35, 0.47)] + arc(0.35, 0.735, 0.265, 0.265, -90, 90, 20) + [(0.06, 1.0)]]),
    "d": (0.36, [arc(0.14, 0.14, 0.12, 0.12, 0, 360, 24)]),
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
    # The samples; shapes are given in pixels of the picture.
    sw, sh = W * S, H * S
    px = [[PAPER] * sw for _ in range(sh)]

    def fill(x0, y0, x1, y1, inside, c):
        # Every sample whose centre lies inside the shape, over the shape's bounding box.
        for j in range(max(0, int(y0 * S) - 1), min(sh, int(y1 * S) + 2)):
            y = (j + 0.5) / S
            row = px[j]
            for i in range(max(0, int(x0 * S) - 1), min(sw, int(x1 * S) + 2)):
                if inside((i + 0.5) / S, y):
                    row[i] = c

    def disc(cx, cy, r, c):
        fill(cx - r, cy - r, cx + r, cy + r, lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, c)

    def ring(cx, cy, r, width, c, a0=0.0, a1=360.0):
        # Angles from the top, clockwise, as the dialogs count them.
        def inside(x, y):
            if abs(math.hypot(x - cx, y - cy) - r) > width / 2:
                return False
            return a0 <= math.degrees(math.atan2(x - cx, cy - y)) % 360 <= a1
        e = r + width
        fill(cx - e, cy - e, cx + e, cy + e, inside, c)

    def line(x0, y0, x1, y1, width, c):
        # A stroke with round ends.
        h = width / 2
        dx, dy = x1 - x0, y1 - y0
        n2 = dx * dx + dy * dy

        def inside(x, y):
            t = 0.0 if n2 == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / n2))
            return (x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2 <= h * h
        fill(min(x0, x1) - h, min(y0, y1) - h, max(x0, x1) + h, max(y0, y1) + h, inside, c)

    def text(x, y, s, c):
        # `x`, `y`: the top left of the first letter.
        for ch in s:
            advance, strokes = GLYPHS[ch]
            for pts in strokes:
                for (ax, ay), (bx, by) in zip(pts, pts[1:]):
                    line(x + ax * CAP, y + ay * CAP, x + bx * CAP, y + by * CAP, STROKE * CAP, c)
            x += (advance + 0.14) * CAP

    def at(cx, cy, r, a):
        t = math.radians(a)
        return cx + r * math.sin(t), cy - r * math.cos(t)

    cx, cy, r = 150, 128, 62
    disc(cx, cy, r, SHAFT)
    ring(cx, cy, r, 2.5, INK)
    disc(cx, cy, 4.5, INK)
    # The zero direction and the two sensors: A at 0 degrees, B at 90 degrees.
    line(cx, cy, *at(cx, cy, r + 30, 0), 1.2, INK)
    for a in (0, 90):
        x0, y0 = at(cx, cy, r + 6, a)
        x1, y1 = at(cx, cy, r + 30, a)
        line(x0, y0, x1, y1, 14, SENSOR)
    text(cx - 26, cy - r - 27, "A", SENSOR)
    text(cx + r + 12, cy - 31, "B", SENSOR)
    # The angle from A to B, its arrow head at B.
    ring(cx, cy, r - 18, 2.5, ANGLE, 4, 84)
    hx, hy = at(cx, cy, r - 18, 86)
    line(hx, hy, *at(cx, cy, r - 26, 74), 2.5, ANGLE)
    line(hx, hy, *at(cx, cy, r - 10, 74), 2.5, ANGLE)
    text(cx + 13, cy - r - 27, "0d", INK)
    text(cx + r + 34, cy + 16, "90d", ANGLE)
    # The turning direction on the right: an arc with an arrow, clockwise.
    tx, ty, tr = 320, 120, 40
    ring(tx, ty, tr, 3, INK, 300, 360)
    ring(tx, ty, tr, 3, INK, 0, 150)
    hx, hy = at(tx, ty, tr, 152)
    line(hx, hy, *at(tx, ty, tr - 12, 132), 3, INK)
    line(hx, hy, *at(tx, ty, tr + 12, 132), 3, INK)
    disc(tx, ty, 3.5, INK)

    # Each pixel the mean of its samples.
    out = []
    n = S * S
    for y in range(H):
        rows = px[y * S:(y + 1) * S]
        line_ = []
        for x in range(W):
            tr_ = tg = tb = 0
            for row in rows:
                for p in row[x * S:(x + 1) * S]:
                    tr_ += p[0]
                    tg += p[1]
                    tb += p[2]
            line_.append(((tr_ + n // 2) // n, (tg + n // 2) // n, (tb + n // 2) // n))
        out.append(line_)
    return out


def main(out):
    write_png(os.path.join(out, "SensorAngles.png"), picture())


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "skin/Bmp")
