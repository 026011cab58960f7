#!/usr/bin/env python3
"""Draws the pictures of the machine calculator pages as PNG files in the
program's picture folder:

- "bearing.png": a rolling bearing cut through its axis (rings, two balls, the
  shaft) with the number of balls Nb, the ball diameter Bd, the pitch
  diameter Pd and the contact angle marked;
- "belt.png": a driving and a driven sheave with their belt, the two
  diameters, the centre distance and the turning direction;
- "gearbox.png": a two-stage gear train, the teeth numbers z1 and z2 of each
  stage marked and the input speed n.

    python3 scripts/make_calculator_pictures.py skin/Bmp

Every shape is drawn anti-aliased by its coverage of a pixel (no drawing
library). The output is committed; running the script again gives the same
bytes."""
import math
import os
import struct
import sys
import zlib

PAPER = (255, 255, 255)
INK = (40, 40, 40)
MARK = (200, 60, 0)       # dimensions and their labels
STEEL = (150, 165, 182)   # rings and sheaves
BALL = (84, 96, 114)
SHAFT = (214, 214, 214)
BELT = (52, 52, 52)
STAGE1 = (70, 120, 185)
STAGE2 = (215, 140, 40)

# A 5 x 7 font of the few characters the pictures write.
GLYPHS = {
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11100", "10010", "10001", "10001", "10001", "10010", "11100"],
    "N": ["10001", "10001", "11001", "10101", "10011", "10001", "10001"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "b": ["10000", "10000", "10110", "11001", "10001", "10001", "11110"],
    "d": ["00001", "00001", "01101", "10011", "10001", "10001", "01111"],
    "n": ["00000", "00000", "10110", "11001", "10001", "10001", "10001"],
    "z": ["00000", "00000", "11111", "00010", "00100", "01000", "11111"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "f": ["00100", "01110", "10101", "10101", "10101", "01110", "00100"],  # phi, the contact angle
}


def write_png(path, w, h, px):
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in px)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def edge(signed_distance):
    # Coverage of a pixel whose centre lies at this signed distance from an edge (negative inside).
    return clamp01(0.5 - signed_distance)


class Canvas:
    """Colours in floats; every shape blends its colour over what is there by its coverage."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[list(PAPER) for _ in range(w)] for _ in range(h)]

    def shape(self, box, coverage, colour):
        x0, y0, x1, y1 = box
        for y in range(max(0, int(math.floor(y0)) - 1), min(self.h, int(math.ceil(y1)) + 2)):
            row = self.px[y]
            for x in range(max(0, int(math.floor(x0)) - 1), min(self.w, int(math.ceil(x1)) + 2)):
                a = coverage(x + 0.5, y + 0.5)
                if a <= 0.0:
                    continue
                p = row[x]
                for i in range(3):
                    p[i] += (colour[i] - p[i]) * a

    def disc(self, cx, cy, r, colour):
        self.shape((cx - r, cy - r, cx + r, cy + r), lambda x, y: edge(math.hypot(x - cx, y - cy) - r), colour)

    def ring(self, cx, cy, r, width, colour, a0=None, a1=None):
        # Angles in degrees from the x axis towards the y axis (clockwise on the picture).
        def cov(x, y):
            if a0 is not None:
                a = math.degrees(math.atan2(y - cy, x - cx)) % 360.0
                if not (a0 <= a <= a1 or a0 <= a + 360.0 <= a1):
                    return 0.0
            return edge(abs(math.hypot(x - cx, y - cy) - r) - width / 2.0)

        R = r + width
        self.shape((cx - R, cy - R, cx + R, cy + R), cov, colour)

    def rect(self, x0, y0, x1, y1, colour):
        def cov(x, y):
            return clamp01(min(x + 0.5, x1) - max(x - 0.5, x0)) * clamp01(min(y + 0.5, y1) - max(y - 0.5, y0))

        self.shape((x0, y0, x1, y1), cov, colour)

    def line(self, xa, ya, xb, yb, width, colour):
        dx, dy = xb - xa, yb - ya
        n2 = dx * dx + dy * dy or 1.0

        def cov(x, y):
            t = clamp01(((x - xa) * dx + (y - ya) * dy) / n2)
            return edge(math.hypot(x - xa - t * dx, y - ya - t * dy) - width / 2.0)

        m = width
        self.shape((min(xa, xb) - m, min(ya, yb) - m, max(xa, xb) + m, max(ya, yb) + m), cov, colour)

    def dashed(self, xa, ya, xb, yb, width, colour, dash=10.0, gap=6.0):
        length = math.hypot(xb - xa, yb - ya)
        ux, uy = (xb - xa) / length, (yb - ya) / length
        s = 0.0
        while s < length:
            e = min(length, s + dash)
            self.line(xa + ux * s, ya + uy * s, xa + ux * e, ya + uy * e, width, colour)
            s = e + gap

    def triangle(self, pts, colour):
        # Convex, either winding: the largest signed edge distance decides.
        area = sum(pts[i][0] * pts[(i + 1) % 3][1] - pts[(i + 1) % 3][0] * pts[i][1] for i in range(3))
        sign = 1.0 if area > 0 else -1.0
        edges = []
        for i in range(3):
            (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % 3]
            length = math.hypot(xb - xa, yb - ya)
            edges.append((xa, ya, (yb - ya) / length * sign, -(xb - xa) / length * sign))

        def cov(x, y):
            return edge(max((x - xa) * nx + (y - ya) * ny for xa, ya, nx, ny in edges))

        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        self.shape((min(xs), min(ys), max(xs), max(ys)), cov, colour)

    def arrow_head(self, tipx, tipy, dirx, diry, size, colour):
        n = math.hypot(dirx, diry)
        ux, uy = dirx / n, diry / n
        bx, by = tipx - ux * size, tipy - uy * size
        self.triangle([(tipx, tipy), (bx - uy * size * 0.45, by + ux * size * 0.45),
                       (bx + uy * size * 0.45, by - ux * size * 0.45)], colour)

    def dimension(self, xa, ya, xb, yb, colour, width=2.0, head=11.0):
        # A dimension line with an arrow head at both ends.
        dx, dy = xb - xa, yb - ya
        n = math.hypot(dx, dy)
        ux, uy = dx / n, dy / n
        self.line(xa + ux * head * 0.8, ya + uy * head * 0.8, xb - ux * head * 0.8, yb - uy * head * 0.8, width, colour)
        self.arrow_head(xb, yb, dx, dy, head, colour)
        self.arrow_head(xa, ya, -dx, -dy, head, colour)

    def gear(self, cx, cy, r, teeth, colour, phase=0.0, hub=None):
        # Pitch radius r; the teeth stand out and cut in by the same height. phase: a tooth
        # centre lies at this angle (degrees).
        pitch = 2.0 * math.pi * r / teeth
        h = pitch * 0.28

        def outline(a):
            u = ((a - math.radians(phase)) * teeth / (2.0 * math.pi)) % 1.0
            t = min(u, 1.0 - u) * 2.0  # 0 on a tooth's centre, 1 in the middle of a gap
            f = 1.0 if t < 0.38 else 0.0 if t > 0.68 else (0.68 - t) / 0.30
            return r - h + 2.0 * h * f

        def cov(x, y):
            return edge(math.hypot(x - cx, y - cy) - outline(math.atan2(y - cy, x - cx)))

        R = r + h
        self.shape((cx - R, cy - R, cx + R, cy + R), cov, colour)
        self.ring(cx, cy, r - h - 5.0, 2.0, shade(colour, 0.75))
        self.disc(cx, cy, hub if hub is not None else r * 0.28, shade(colour, 0.75))
        self.disc(cx, cy, (hub if hub is not None else r * 0.28) * 0.5, PAPER)

    def text(self, x, y, s, scale, colour):
        # Top-left corner at (x, y); one blank column between characters.
        for ch in s:
            if ch != " ":
                for gy, bits in enumerate(GLYPHS[ch]):
                    for gx, bit in enumerate(bits):
                        if bit == "1":
                            self.rect(x + gx * scale, y + gy * scale, x + (gx + 1) * scale, y + (gy + 1) * scale,
                                      colour)
            x += 6 * scale

    def rows(self):
        return [[tuple(int(round(c)) for c in p) for p in row] for row in self.px]


def shade(colour, k):
    return tuple(c * k for c in colour)


def turning_arrow(c, cx, cy, r, a0, a1):
    # Clockwise on the picture, the head at a1.
    c.ring(cx, cy, r, 3.0, INK, a0, a1 - 4.0)
    a = math.radians(a1)
    tx, ty = -math.sin(a), math.cos(a)
    c.arrow_head(cx + r * math.cos(a) + tx * 6.0, cy + r * math.sin(a) + ty * 6.0, tx, ty, 13.0, INK)


def text_width(s, scale):
    return (6 * len(s) - 1) * scale


def bearing():
    # Tall, as its place on the page: the section through the axis, the axis across the middle.
    w, h = 216, 540
    c = Canvas(w, h)
    left, right = 54, 152          # the rings' faces
    mid = (left + right) / 2.0
    axis = h / 2.0
    rb = 34.0                      # ball radius
    yb = 128.0                     # top ball's centre; the bottom one mirrors it
    for sign in (-1, 1):
        def y(v):
            return axis + sign * (axis - v)

        ball = y(yb)
        outer = sorted((y(yb - 78), y(yb - 17)))
        inner = sorted((y(yb + 17), y(yb + 66)))
        c.rect(left, outer[0], right, outer[1], STEEL)
        c.rect(left, inner[0], right, inner[1], STEEL)
        c.disc(mid, ball, rb + 3.0, PAPER)  # the raceway grooves
        c.disc(mid, ball, rb, BALL)
        c.disc(mid - rb * 0.35, ball - rb * 0.35, rb * 0.22, shade(PAPER, 0.8))
    c.rect(left - 20, yb + 66, right + 20, h - yb - 66, SHAFT)
    c.dashed(8, axis, w - 8, axis, 2.0, INK, dash=18.0, gap=5.0)

    top, bottom = yb, h - yb
    # Pd: between the balls' centres, on the left.
    for yy in (top, bottom):
        c.line(14, yy, mid, yy, 1.0, MARK)
    c.dimension(20, top, 20, bottom, MARK)
    c.rect(27, axis - 40, 27 + text_width("Pd", 3) + 6, axis - 14, PAPER)
    c.text(30, axis - 37, "Pd", 3, MARK)
    # Bd: across the top ball, on the right.
    for yy in (top - rb, top + rb):
        c.line(mid, yy, w - 8, yy, 1.0, MARK)
    c.dimension(w - 14, top - rb, w - 14, top + rb, MARK, head=9.0)
    c.rect(w - 22 - text_width("Bd", 3) - 5, top - 13, w - 21, top + 13, PAPER)
    c.text(w - 22 - text_width("Bd", 3) - 2, top - 10, "Bd", 3, MARK)
    # Nb: the balls, pointed at from the top.
    c.line(mid + 26, 24, mid + 10, top - 12, 2.0, INK)
    c.text(mid + 30, 8, "Nb", 3, INK)
    # The contact angle on the bottom ball: the line of contact against the radial line.
    angle = math.radians(20.0)
    dx, dy = math.sin(angle), math.cos(angle)
    reach = rb + 30.0
    c.dashed(mid, bottom - reach, mid, bottom + reach, 2.0, INK, dash=8.0, gap=5.0)
    c.line(mid - dx * reach, bottom - dy * reach, mid + dx * reach, bottom + dy * reach, 2.0, MARK)
    c.ring(mid, bottom, rb + 22.0, 3.0, MARK, 90.0 - 20.0, 90.0)
    c.text(mid + 14, bottom + rb + 36, "f", 3, MARK)
    return w, h, c.rows()


def belt():
    w, h = 420, 415
    c = Canvas(w, h)
    x1, y1, r1 = 98.0, 196.0, 58.0     # driving sheave
    x2, y2, r2 = 298.0, 196.0, 100.0   # driven sheave
    band = 9.0

    def hull(x, y, grow):
        # Signed distance from the hull of both sheaves grown by `grow` (the belt's path).
        ra, rb = r1 + grow, r2 + grow
        d = x2 - x1
        across, along = abs(y - y1), x - x1
        b = (ra - rb) / d
        a = math.sqrt(max(0.0, 1.0 - b * b))
        k = -across * b + along * a
        if k < 0.0:
            return math.hypot(across, along) - ra
        if k > a * d:
            return math.hypot(across, along - d) - rb
        return across * a + along * b - ra

    def belt_cov(x, y):
        return edge(hull(x, y, band)) * (1.0 - edge(hull(x, y, 0.0)))

    c.shape((x1 - r1 - band, y1 - r2 - band, x2 + r2 + band, y1 + r2 + band), belt_cov, BELT)
    for (x, y, r) in ((x1, y1, r1), (x2, y2, r2)):
        c.disc(x, y, r, STEEL)
        c.ring(x, y, r - 6.0, 2.0, shade(STEEL, 0.75))
        c.disc(x, y, r * 0.3, shade(STEEL, 0.75))
        c.disc(x, y, r * 0.12, PAPER)
    # The two diameters, vertical through the centres.
    for (x, r, name) in ((x1, r1, "D1"), (x2, r2, "D2")):
        c.dimension(x + r * 0.55, y1 - math.sqrt(r * r - (r * 0.55) ** 2),
                    x + r * 0.55, y1 + math.sqrt(r * r - (r * 0.55) ** 2), MARK, head=9.0)
        c.text(x + r * 0.55 + 6, y1 - r * 0.3 - 10, name, 3, MARK)
    # The centre distance under the belt.
    base = y1 + r2 + band + 34
    for x in (x1, x2):
        c.dashed(x, y1, x, base + 8, 1.5, MARK, dash=7.0, gap=4.0)
    c.dimension(x1, base, x2, base, MARK)
    c.rect((x1 + x2) / 2 - 12, base - 12, (x1 + x2) / 2 + 12, base + 12, PAPER)
    c.text((x1 + x2) / 2 - text_width("C", 3) / 2, base - 10, "C", 3, MARK)
    # The driving sheave turns clockwise: an arrow round its hub.
    turning_arrow(c, x1, y1, r1 * 0.62, 200.0, 320.0)
    c.text(x1 - text_width("n1", 3) / 2, y1 - r1 - band - 34, "n1", 3, INK)
    c.text(x2 - text_width("n2", 3) / 2, y2 - r2 - band - 34, "n2", 3, INK)
    return w, h, c.rows()


def gearbox():
    # Wide, as its place on the page: two meshing pairs, the second pinion on the first
    # wheel's shaft, in front of it.
    w, h = 640, 222
    c = Canvas(w, h)
    cy = 114.0
    ra, za = 40.0, 12     # stage 1: pinion (z1) and wheel (z2)
    rb, zb = 84.0, 24
    rc, zc = 36.0, 10     # stage 2, the pinion on the wheel's shaft
    rd, zd = 76.0, 20
    xa = 156.0
    xb = xa + ra + rb
    xd = xb + rc + rd
    # A tooth of each driver points at its wheel; the wheel shows a gap there.
    c.gear(xd, cy, rd, zd, STAGE2, phase=180.0 + 180.0 / zd)
    c.gear(xb, cy, rb, zb, STAGE1, phase=180.0 + 180.0 / zb, hub=rc + 8.0)
    c.gear(xa, cy, ra, za, STAGE1, phase=0.0)
    c.gear(xb, cy, rc, zc, STAGE2, phase=0.0)
    # Labels: each stage's teeth in its colour.
    c.text(xa - text_width("z1", 3) / 2, cy + ra + 16, "z1", 3, shade(STAGE1, 0.8))
    c.text(xb - rb - 24, cy - rb - 10, "z2", 3, shade(STAGE1, 0.8))
    c.text(xb - text_width("z1", 3) / 2, cy + rc + 14, "z1", 3, PAPER)
    c.text(xd + rd + 14, cy - 10, "z2", 3, shade(STAGE2, 0.8))
    # The input speed: an arrow round the first pinion's hub.
    turning_arrow(c, xa, cy, ra + 14.0, 200.0, 300.0)
    c.text(xa - ra - 22, cy - ra - 28, "n", 3, INK)
    return w, h, c.rows()


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "skin/Bmp"
    for name, draw in (("bearing.png", bearing), ("belt.png", belt), ("gearbox.png", gearbox)):
        w, h, px = draw()
        write_png(os.path.join(folder, name), w, h, px)


if __name__ == "__main__":
    main()
