#!/usr/bin/env python3
"""Draws the shipped skin "Bmp": skin.cfg and every picture the screens look
for, for layout types 0-1 and 2, as plain PNG files (no drawing library).

    python3 scripts/make_skin.py skin/Bmp

The output is committed; running the script again gives the same bytes."""
import math
import os
import struct
import sys
import zlib

MODULES = ["analyzer", "route", "runup", "recorder", "balancer", "advbalancer", "pelto", "stethoscope", "mavel",
           "octave", "bumptest", "qrb", "ultrasound", "thermo", "camera", "galery", "mcsa", "wavanimation"]


def write_png(path, w, h, pixel_rows):
    raw = b"".join(b"\x00" + bytes(row) for row in pixel_rows)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            r = self.px[y]
            r[4 * x:4 * x + 4] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1)):
            r = self.px[y]
            for x in range(max(0, x0), min(self.w, x1)):
                r[4 * x:4 * x + 4] = c

    def frame(self, x0, y0, x1, y1, c, t=1):
        self.rect(x0, y0, x1, y0 + t, c)
        self.rect(x0, y1 - t, x1, y1, c)
        self.rect(x0, y0, x0 + t, y1, c)
        self.rect(x1 - t, y0, x1, y1, c)

    def round_rect(self, x0, y0, x1, y1, rad, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                dx = max(x0 + rad - x - 0.5, 0, x + 0.5 - (x1 - rad))
                dy = max(y0 + rad - y - 0.5, 0, y + 0.5 - (y1 - rad))
                if dx * dx + dy * dy <= rad * rad:
                    self.put(x, y, c)

    def disc(self, cx, cy, r, c, inner=-1.0):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if inner <= d <= r:
                    self.put(x, y, c)

    def polygon(self, pts, c):
        ys = [p[1] for p in pts]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            yc = y + 0.5
            xs = []
            for i in range(len(pts)):
                (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % len(pts)]
                if (ya <= yc < yb) or (yb <= yc < ya):
                    xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                for x in range(int(math.ceil(xs[i] - 0.5)), int(math.floor(xs[i + 1] - 0.5)) + 1):
                    self.put(x, y, c)

    def vgradient(self, top, bottom):
        for y in range(self.h):
            t = y / max(1, self.h - 1)
            c = [int(round(top[i] + (bottom[i] - top[i]) * t)) for i in range(3)] + [255]
            self.px[y] = c * self.w

    def save(self, path):
        write_png(path, self.w, self.h, self.px)


def arrow(cv, direction, c, margin=0.22):
    w, h = cv.w, cv.h
    m = margin
    shapes = {
        "up": [(0.5, m), (1 - m, 0.62), (0.62, 0.62), (0.62, 1 - m), (0.38, 1 - m), (0.38, 0.62), (m, 0.62)],
    }
    base = shapes["up"]
    rot = {"up": lambda x, y: (x, y), "down": lambda x, y: (x, 1 - y),
           "left": lambda x, y: (y, x), "right": lambda x, y: (1 - y, x)}[direction]
    cv.polygon([(rot(x, y)[0] * w, rot(x, y)[1] * h) for x, y in base], c)


def hue(i, n, light=1.0):
    a = 2 * math.pi * i / n
    return tuple(int(max(0, min(255, (127 + 100 * math.cos(a + k * 2.094)) * light))) for k in range(3)) + (255,)


def module_icon(path, size, i, selected):
    cv = Canvas(size, size)
    c = hue(i, len(MODULES), 1.15 if selected else 0.85)
    r = size * 0.42
    cv.disc(size / 2, size / 2, r, c)
    if selected:
        cv.disc(size / 2, size / 2, size * 0.49, (255, 255, 255, 255), inner=size * 0.45)
    # A mark of its own per module: i + 1 spokes.
    for k in range(i % 6 + 1):
        a = 2 * math.pi * k / (i % 6 + 1) - math.pi / 2
        for s in range(int(r * 0.2), int(r * 0.8)):
            cx, cy = size / 2 + s * math.cos(a), size / 2 + s * math.sin(a)
            cv.disc(cx, cy, max(1.2, size / 40), (255, 255, 255, 255))
    cv.save(path)


def smoothed(cv, s):
    # A canvas drawn s times the size made into one of the size itself: each pixel the mean of
    # its s x s samples (colours weighted by their cover), so edges and slants have no stairs.
    out = Canvas(cv.w // s, cv.h // s)
    for y in range(out.h):
        rows = cv.px[y * s:(y + 1) * s]
        line = out.px[y]
        for x in range(out.w):
            r = g = b = a = 0
            for row in rows:
                for k in range(x * s, (x + 1) * s):
                    pa = row[4 * k + 3]
                    r += row[4 * k] * pa
                    g += row[4 * k + 1] * pa
                    b += row[4 * k + 2] * pa
                    a += pa
            if a:
                line[4 * x:4 * x + 4] = [(r + a // 2) // a, (g + a // 2) // a, (b + a // 2) // a,
                                         (a + s * s // 2) // (s * s)]
    return out


def key(path, w, h, face, glyph=None):
    # Drawn at four times the size and smoothed down: a key's picture is shown enlarged, where a
    # slant drawn pixel by pixel would show its steps.
    s = 4
    cv = Canvas(w * s, h * s)
    cv.round_rect(s, s, (w - 1) * s, (h - 1) * s, min(w, h) // 6 * s, face)
    w, h = w * s, h * s
    white = (235, 235, 235, 255)
    if glyph in ("up", "down", "left", "right"):
        arrow(cv, glyph, white)
    elif glyph == "start":
        # Start and stop always carry a label (OK, Start, Cancel, Stop...), which the key centres:
        # the mark keeps to the face's top band so that even a two-line label stays clear of it.
        cv.polygon([(w * 0.43, h * 0.07), (w * 0.59, h * 0.16), (w * 0.43, h * 0.25)], (40, 200, 60, 255))
    elif glyph == "stop":
        cv.rect(int(w * 0.43), int(h * 0.08), int(w * 0.57), int(h * 0.24), (220, 50, 40, 255))
    elif glyph == "poweroff":
        cv.disc(w / 2, h / 2, min(w, h) * 0.3, (220, 50, 40, 255), inner=min(w, h) * 0.22)
        bar = min(w, h) * 0.04
        cv.rect(int(w / 2 - bar), int(h / 2 - min(w, h) * 0.35), int(w / 2 + bar) + 1, int(h * 0.5), (220, 50, 40, 255))
    elif glyph == "return":
        cv.polygon([(w * 0.2, h * 0.55), (w * 0.4, h * 0.38), (w * 0.4, h * 0.5), (w * 0.7, h * 0.5),
                    (w * 0.7, h * 0.25), (w * 0.8, h * 0.25), (w * 0.8, h * 0.6), (w * 0.4, h * 0.6),
                    (w * 0.4, h * 0.72)], white)
    elif glyph == "escape":
        for t in range(int(w * 0.25), int(w * 0.75)):
            cv.disc(t, t * h / w, 2.2 * s, white)
            cv.disc(t, h - t * h / w, 2.2 * s, white)
    elif glyph == "home":
        cv.polygon([(w * 0.5, h * 0.2), (w * 0.8, h * 0.48), (w * 0.2, h * 0.48)], white)
        cv.rect(int(w * 0.3), int(h * 0.48), int(w * 0.7), int(h * 0.78), white)
    elif glyph == "tab":
        cv.polygon([(w * 0.2, h * 0.45), (w * 0.6, h * 0.45), (w * 0.6, h * 0.32), (w * 0.8, h * 0.5),
                    (w * 0.6, h * 0.68), (w * 0.6, h * 0.55), (w * 0.2, h * 0.55)], white)
    elif glyph == "backspace":
        cv.polygon([(w * 0.18, h * 0.5), (w * 0.38, h * 0.28), (w * 0.82, h * 0.28), (w * 0.82, h * 0.72),
                    (w * 0.38, h * 0.72)], white)
    smoothed(cv, s).save(path)


def main(out):
    blue, grey = (25, 55, 118, 255), (40, 40, 40, 255)
    # Main screen backgrounds: the small display's and layout type 2's work area.
    # The small display's is drawn at its size in the top left corner of any larger screen: a soft
    # light in the middle whose edges are the screen colour itself, so that no edge shows.
    bg = Canvas(550, 468)
    edge, middle = blue[:3], (34, 66, 134)
    for y in range(bg.h):
        row = bg.px[y]
        for x in range(bg.w):
            d = min(x + 0.5, bg.w - x - 0.5, y + 0.5, bg.h - y - 0.5) / (min(bg.w, bg.h) / 2)
            t = math.sin(min(d, 1.0) * math.pi / 2) ** 2
            row[4 * x:4 * x + 4] = [int(round(edge[i] + (middle[i] - edge[i]) * t)) for i in range(3)] + [255]
    bg.save(os.path.join(out, "main_online.png"))
    bg2 = Canvas(1025, 736)
    bg2.vgradient((58, 58, 58), (30, 30, 30))
    bg2.save(os.path.join(out, "mainf2.png"))
    for suffix, (w, h), (sel, nsel) in (("", (196, 65), ((192, 72, 24, 255), (60, 90, 150, 255))),
                                        ("2", (200, 163), ((72, 169, 197, 255), (70, 70, 70, 255)))):
        for name, c in (("icon_sel", sel), ("icon_nsel", nsel)):
            cv = Canvas(w, h)
            cv.round_rect(0, 0, w, h, 10, c)
            cv.save(os.path.join(out, name + suffix + ".png"))
    logo = Canvas(240, 48)
    logo.round_rect(0, 0, 240, 48, 8, (72, 169, 197, 255))
    for i in range(5):
        logo.rect(20 + 40 * i, 12, 40 + 40 * i, 36, (255, 255, 255, 255) if i % 2 == 0 else (40, 40, 40, 255))
    logo.save(os.path.join(out, "logo.png"))
    for folder, size in (("icons", 61), ("icons2", 100)):
        for i, m in enumerate(MODULES):
            module_icon(os.path.join(out, folder, m + ".png"), size, i, False)
            module_icon(os.path.join(out, folder, m + "Sel.png"), size, i, True)
    keys = os.path.join(out, "keys")
    face = (60, 60, 60, 255)
    key(os.path.join(keys, "empty-b.png"), 98, 64, face)
    key(os.path.join(keys, "empty-l.png"), 100, 86, face)
    key(os.path.join(keys, "empty-r.png"), 100, 86, face)
    key(os.path.join(keys, "empty-sel-l.png"), 100, 86, (0, 110, 140, 255))
    for g in ("up", "down", "left", "right"):
        key(os.path.join(keys, g + ".png"), 48, 48, face, g)
    # A bottom key's picture, of the bottom keys' shape (a square one is drawn out of round there).
    key(os.path.join(keys, "poweroff.png"), 98, 64, face, "poweroff")
    for g in ("start", "stop"):
        key(os.path.join(keys, g + ".png"), 100, 86, face, g)
    for name, g in (("butReturn", "return"), ("butUp", "up"), ("butDown", "down"), ("butLeft", "left"),
                    ("butRight", "right"), ("butEscape", "escape"), ("butHome", "home"), ("butTab", "tab"),
                    ("butBackspace", "backspace")):
        key(os.path.join(keys, name + ".png"), 64, 64, face, g)
    for side, c in (("L", (90, 90, 90, 255)), ("B", (72, 169, 197, 255))):
        for d, g in (("U", "up"), ("D", "down"), ("L", "left"), ("R", "right")):
            key(os.path.join(keys, "Arrow_%s%s.png" % (side, d)), 32, 32, c, g)
    with open(os.path.join(out, "skin.cfg"), "w", encoding="utf-8", newline="\r\n") as f:
        f.write("; The shipped skin: the built-in colours and geometry, written out.\n"
                "[MAIN]\ntransparent color=150;123;21\n"
                "[OTHER]\nroute modification enabled=on\nstructured analyzer enabled=on\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "skin", "Bmp"))
