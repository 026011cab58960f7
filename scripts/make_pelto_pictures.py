#!/usr/bin/env python3
"""Draws the seven machine-condition icons of the Pelto graph ("motor.bmp",
"bearing.bmp", "iso.bmp", "unbalance.bmp", "looseness.bmp", "misalignment.bmp",
"other.bmp") as 24-bit BMP files in "pelto" of the shipped skin: black line
art on a white ground, which the program recolours to the graph's signal
colour and draws with black transparent.

    python3 scripts/make_pelto_pictures.py skin/Bmp

The output is committed; running the script again gives the same bytes."""
import math
import os
import struct
import sys

SIZE = 48
INK = (0, 0, 0)
GROUND = (255, 255, 255)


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


class Canvas:
    def __init__(self):
        self.px = [[GROUND] * SIZE for _ in range(SIZE)]

    def dot(self, x, y, c=INK):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c=INK):
        for y in range(max(0, y0), min(SIZE, y1)):
            for x in range(max(0, x0), min(SIZE, x1)):
                self.px[y][x] = c

    def frame(self, x0, y0, x1, y1, t=2):
        self.rect(x0, y0, x1, y0 + t)
        self.rect(x0, y1 - t, x1, y1)
        self.rect(x0, y0, x0 + t, y1)
        self.rect(x1 - t, y0, x1, y1)

    def line(self, x0, y0, x1, y1, t=2):
        n = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(n + 1):
            x = x0 + (x1 - x0) * i / n
            y = y0 + (y1 - y0) * i / n
            self.disc(x, y, t / 2.0)

    def disc(self, cx, cy, r, c=INK):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.dot(x, y, c)

    def ring(self, cx, cy, r, t=2):
        for y in range(SIZE):
            for x in range(SIZE):
                d = math.hypot(x - cx, y - cy)
                if r - t / 2.0 <= d <= r + t / 2.0:
                    self.px[y][x] = INK


def motor():
    c = Canvas()
    c.frame(6, 14, 34, 38)                 # housing
    for x in range(10, 32, 4):             # cooling fins
        c.rect(x, 10, x + 2, 14)
    c.rect(34, 24, 44, 28)                 # shaft
    c.rect(8, 38, 32, 42)                  # feet
    return c


def bearing():
    c = Canvas()
    c.ring(24, 24, 20)
    c.ring(24, 24, 9)
    for i in range(8):
        a = i * math.pi / 4
        c.disc(24 + 14.5 * math.cos(a), 24 + 14.5 * math.sin(a), 3)
    return c


def iso():
    c = Canvas()
    c.frame(4, 4, 44, 44)
    # a scale with four zones under a pointer
    for i, h in enumerate((6, 12, 18, 24)):
        c.rect(9 + i * 8, 38 - h, 15 + i * 8, 38)
    c.line(8, 12, 40, 12)
    return c


def unbalance():
    c = Canvas()
    c.ring(24, 26, 16)
    c.disc(24, 26, 3)
    c.disc(33, 17, 5)                      # the heavy spot
    c.line(24, 4, 24, 8)
    c.line(20, 6, 28, 6)
    return c


def looseness():
    c = Canvas()
    c.rect(6, 38, 42, 42)                  # base plate
    c.frame(12, 22, 36, 34)                # foot lifted from the plate
    c.rect(22, 8, 26, 30)                  # bolt
    c.rect(17, 8, 31, 12)                  # bolt head
    for x in (8, 40):                      # movement marks
        c.line(x, 24, x, 32)
    return c


def misalignment():
    c = Canvas()
    c.rect(2, 16, 22, 22)                  # left shaft
    c.rect(26, 26, 46, 32)                 # right shaft, offset
    c.frame(18, 10, 24, 28)                # coupling halves
    c.frame(24, 20, 30, 38)
    return c


def other():
    c = Canvas()
    c.ring(24, 24, 20)
    c.ring(24, 19, 7, 3)                   # question mark: the hook
    c.rect(10, 8, 24, 20, GROUND)          # open on the lower left
    c.line(24, 26, 24, 31, 3)
    c.disc(24, 37, 2.5)
    return c


PICTURES = [("motor.bmp", motor), ("bearing.bmp", bearing), ("iso.bmp", iso), ("unbalance.bmp", unbalance),
            ("looseness.bmp", looseness), ("misalignment.bmp", misalignment), ("other.bmp", other)]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "skin/Bmp"
    for name, draw in PICTURES:
        write_bmp(os.path.join(out, "pelto", name), SIZE, SIZE, draw().px)


if __name__ == "__main__":
    main()
