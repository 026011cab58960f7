#!/usr/bin/env python3
"""Draws the battery gauge's seven pictures ("10!.bmp" ... "100.bmp") as 24-bit
BMP files in "battery" (layout type 1) and "battery2" (layout type 2) of the
shipped skin; the background is the transparent key colour.

    python3 scripts/make_battery_pictures.py skin/Bmp

The output is committed; running the script again gives the same bytes."""
import os
import struct
import sys

KEY = (150, 123, 21)
# Light, so that the outline and the tip show on the dark and the blue key frames alike.
FRAME = (200, 200, 200)
BODY = (236, 233, 216)
GREEN, YELLOW, RED = (129, 181, 40), (230, 230, 0), (230, 0, 0)
# name, fill in percent, fill colour, warning mark
PICTURES = [("10!.bmp", 10, RED, True), ("10.bmp", 10, RED, False), ("25!.bmp", 25, YELLOW, True),
            ("25.bmp", 25, YELLOW, False), ("50.bmp", 50, GREEN, False), ("75.bmp", 75, GREEN, False),
            ("100.bmp", 100, GREEN, False)]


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


def picture(w, h, percent, colour, mark):
    px = [[KEY] * w for _ in range(h)]

    def rect(x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(h, y1)):
            for x in range(max(0, x0), min(w, x1)):
                px[y][x] = c

    tip = max(3, w // 12)
    border = max(2, h // 12)
    # The tip on the left, the body to the right; the charge grows from the right.
    rect(0, h // 2 - h // 5, tip, h // 2 + h // 5, FRAME)
    rect(tip, 0, w, h, FRAME)
    rect(tip + border, border, w - border, h - border, BODY)
    inner = w - border - (tip + border)
    fill = max(2, inner * percent // 100)
    rect(w - border - fill, border + 1, w - border, h - border - 1, colour)
    if mark:
        # An exclamation mark in the middle of the body.
        cx = tip + (w - tip) // 2
        half = max(1, h // 14)
        rect(cx - half, border + 2, cx + half + 1, h - border - 2 - 3 * half, RED)
        rect(cx - half, h - border - 1 - 2 * half, cx + half + 1, h - border - 1, RED)
    return px


def main(out):
    for folder, (w, h) in (("battery", (48, 24)), ("battery2", (44, 22))):
        for name, percent, colour, mark in PICTURES:
            write_bmp(os.path.join(out, folder, name), w, h, picture(w, h, percent, colour, mark))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "skin/Bmp")
