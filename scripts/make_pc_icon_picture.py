#!/usr/bin/env python3
"""Draws the main window's connected-to-PC icon "computer.bmp" (a monitor on
its stand, 32 x 28) as a 24-bit BMP in the shipped skin; the background is the
transparent key colour.

    python3 scripts/make_pc_icon_picture.py skin/Bmp

The output is committed; running the script again gives the same bytes."""
import os
import struct
import sys

KEY = (150, 123, 21)
FRAME = (235, 235, 235)
SCREEN = (72, 169, 197)
W, H = 32, 28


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


def main(out):
    px = [[KEY] * W for _ in range(H)]

    def rect(x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(H, y1)):
            for x in range(max(0, x0), min(W, x1)):
                px[y][x] = c

    rect(2, 2, 30, 21, FRAME)     # the monitor's frame
    rect(4, 4, 28, 19, SCREEN)    # its screen
    rect(14, 21, 18, 24, FRAME)   # the neck
    rect(8, 24, 24, 26, FRAME)    # the foot
    write_bmp(os.path.join(out, "computer.bmp"), W, H, px)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "skin/Bmp")
