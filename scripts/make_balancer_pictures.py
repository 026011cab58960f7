#!/usr/bin/env python3
"""Draws the correction-mass symbol of the balancing pictures ("mass" in the
balancer folder of the program's picture folder, shown in place of the
metafile "mass.emf") as a PNG with transparency: a dark weight with a light
rim and a bolt hole, smoothed at its edges.

    python3 scripts/make_balancer_pictures.py skin/Bmp

The output is committed; running the script again gives the same bytes."""
import math
import os
import struct
import sys
import zlib

SIZE = 48
BODY = (40, 40, 40)
RIM = (150, 150, 150)
HOLE = (235, 235, 235)


def write_png(path, px):
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in px)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def coverage(d, r):
    # The share of a pixel at distance d from the centre that lies inside radius r.
    return max(0.0, min(1.0, r - d + 0.5))


def picture():
    c = (SIZE - 1) / 2.0
    outer, rim, hole = SIZE / 2.0 - 1, SIZE / 2.0 - 5, SIZE / 8.0
    px = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            d = math.hypot(x - c, y - c)
            a = coverage(d, outer)
            if d > rim:
                colour = RIM
            elif d > hole:
                colour = BODY
            else:
                colour = HOLE
            row.append((colour[0], colour[1], colour[2], int(round(255 * a))))
        px.append(row)
    return px


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "skin/Bmp"
    write_png(os.path.join(folder, "balancer", "mass.png"), picture())


if __name__ == "__main__":
    main()
