#!/usr/bin/env python3
"""Draws the greasing display's eleven state pictures ("oiler_green1",
"oiler_yellow1" ... "oiler_yellow5", "oiler_red1" ... "oiler_red5") as 24-bit
BMP files in "mavel" of the shipped skin. The program's paths name them
".emf"; the picture loader takes the raster file of the same base name.

    python3 scripts/make_oiler_pictures.py skin/Bmp

An oil can in the state's colour with a drop at its spout; the number of the
picture in its list shows as that many marks under the can. The output is
committed; running the script again gives the same bytes."""
import os
import struct
import sys

W, H = 96, 72
BACK = (0, 0, 0)
OUTLINE = (200, 200, 200)
COLOURS = {"green": (40, 200, 60), "yellow": (240, 210, 0), "red": (230, 30, 30)}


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


def picture(colour, marks):
    px = [[BACK] * W for _ in range(H)]

    def rect(x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(H, y1)):
            for x in range(max(0, x0), min(W, x1)):
                px[y][x] = c

    # The can: a body, a lid and a spout rising to the right.
    rect(14, 22, 58, 54, OUTLINE)
    rect(16, 24, 56, 52, colour)
    rect(28, 14, 44, 22, OUTLINE)
    for k in range(22):
        rect(56 + k, 34 - k, 60 + k, 38 - k, OUTLINE)
    # A drop under the spout's tip.
    for y in range(20, 32):
        half = min(y - 20, 31 - y, 4)
        rect(80 - half, y, 81 + half, y + 1, colour)
    for i in range(marks):
        rect(16 + i * 9, 60, 22 + i * 9, 66, colour)
    return px


def main(out):
    names = [("green", 1)] + [("yellow", i) for i in range(1, 6)] + [("red", i) for i in range(1, 6)]
    for colour, i in names:
        write_bmp(os.path.join(out, "mavel", "oiler_%s%d.bmp" % (colour, i)), W, H, picture(COLOURS[colour], i))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "skin/Bmp")
