#!/usr/bin/env python3
"""Independent decoder of stored result blocks, written from the layouts.

Commands (each prints one JSON object):
  forbit FILE      the 352-byte filtered-orbit value part: four arrays of 11
                   little-endian doubles (amplitude 1, phase 1, amplitude 2, phase 2)
  histogram FILE   a density-histogram block: length, interval, bands per
                   interval, zero count, then the positive and the negative
                   map as an entry count and (band, count) int32 pairs
  orbit FILE       rows of six doubles (angle a, angle b, p1, p2, X, Y): X and
                   Y recomputed with numpy; prints the largest difference
  filetime N       N (100-ns steps since 1601-01-01) as a calendar time
"""
import json
import struct
import sys
from datetime import datetime, timedelta


def forbit(data):
    if len(data) != 352:
        raise SystemExit("forbit: %d bytes, not 352" % len(data))
    values = struct.unpack("<44d", data)
    names = ["amplitude1", "phase1", "amplitude2", "phase2"]
    return {name: list(values[11 * i:11 * i + 11]) for i, name in enumerate(names)}


def histogram(data):
    length, interval, bands, zero = struct.unpack_from("<Iiii", data, 0)
    at = 16
    maps = []
    for _ in range(2):
        (count,) = struct.unpack_from("<i", data, at)
        at += 4
        entries = [list(struct.unpack_from("<ii", data, at + 8 * k)) for k in range(count)]
        at += 8 * count
        maps.append(entries)
    if at != length or length != len(data):
        raise SystemExit("histogram: length %d, read %d, file %d" % (length, at, len(data)))
    return {"length": length, "interval": interval, "bandsPerInterval": bands, "zeroCount": zero,
            "positive": maps[0], "negative": maps[1]}


def orbit(data):
    import numpy as np
    rows = np.frombuffer(data, dtype="<f8").reshape(-1, 6)
    a, b, p1, p2, x, y = (rows[:, i] for i in range(6))
    ra, rb = np.radians(a), np.radians(b)
    s = np.sin(ra - rb)
    ex = (np.cos(ra) * p2 - np.cos(rb) * p1) / s
    ey = (np.sin(rb) * p1 - np.sin(ra) * p2) / s
    return {"rows": int(rows.shape[0]), "minAbsS": float(np.min(np.abs(s))),
            "maxDiff": float(max(np.max(np.abs(ex - x)), np.max(np.abs(ey - y))))}


def filetime(n):
    t = datetime(1601, 1, 1) + timedelta(microseconds=n // 10)
    return {"time": t.strftime("%Y-%m-%d %H:%M:%S.") + "%03d" % (t.microsecond // 1000)}


def main():
    command, arg = sys.argv[1], sys.argv[2]
    if command == "filetime":
        result = filetime(int(arg))
    else:
        with open(arg, "rb") as f:
            data = f.read()
        result = {"forbit": forbit, "histogram": histogram, "orbit": orbit}[command](data)
    print(json.dumps(result))


if __name__ == "__main__":
    main()
