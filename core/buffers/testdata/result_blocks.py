#!/usr/bin/env python3
"""Independent decoder of stored result blocks, written from the layouts.

Written from the published layouts, not from our C++ code: each command reads
one block (the bytes a record stores after its header, or a block the test
wrote) and prints its fields as one JSON object. Where a layout has a fixed
size, the byte count must be that size exactly.

  aps FILE        amplitude, phase (16 bytes)
  pelto FILE      the 79-byte result block
  mca FILE        the 56-byte current-analysis block
  fresp FILE N    N lines of Re, then Im, then Coh (24 N bytes); with numpy
                  also the response amplitude hypot(Re, Im)
  forbit FILE     the 352-byte filtered-orbit value part: four arrays of 11
                  doubles (amplitude 1, phase 1, amplitude 2, phase 2)
  histogram FILE  a density-histogram block: length, interval, bands per
                  interval, zero count, then the positive and the negative
                  map as an entry count and (band, count) int32 pairs
  orbit FILE      rows of six doubles (angle a, angle b, p1, p2, X, Y): X and
                  Y recomputed with numpy (needed); prints the largest difference
  filetime N      N (100-ns steps since 1601-01-01) as a calendar time
"""
import json
import struct
import sys
from datetime import datetime, timedelta


def read(path, size=None):
    with open(path, "rb") as f:
        data = f.read()
    if size is not None and len(data) != size:
        sys.exit("expected %d bytes, found %d" % (size, len(data)))
    return data


def aps(path):
    amplitude, phase = struct.unpack("<dd", read(path, 16))
    return {"amplitude": amplitude, "phase": phase}


def pelto(path):
    fields = struct.unpack("<dd6Bddddddd B", read(path, 79))
    names = ["acceleration", "velocity"]
    levels = list(fields[2:8])
    rest = ["velocityLimit", "accelerationLimit", "share1", "share2", "share3", "share4", "noValue"]
    out = dict(zip(names, fields[0:2]))
    out["levels"] = levels
    out.update(zip(rest, fields[8:15]))
    out["last"] = fields[15]
    return out


def mca(path):
    f = struct.unpack("<4B3f3f3f4f", read(path, 56))
    return {
        "scaled": list(f[0:4]),
        "amplitude": list(f[4:7]),
        "phase": list(f[7:10]),
        "level": list(f[10:13]),
        "lineFrequency": f[13],
        "synchronousSpeed": f[14],
        "speed": f[15],
        "slipSpeed": f[16],
    }


def fresp(path, n):
    data = read(path, 24 * n)
    values = struct.unpack("<%dd" % (3 * n), data)
    re, im, coh = values[0:n], values[n:2 * n], values[2 * n:3 * n]
    out = {"re": list(re), "im": list(im), "coh": list(coh)}
    try:
        import numpy
    except ImportError:
        return out
    out["amplitude"] = numpy.hypot(numpy.array(re), numpy.array(im)).tolist()
    return out


def forbit(path):
    values = struct.unpack("<44d", read(path, 352))
    names = ["amplitude1", "phase1", "amplitude2", "phase2"]
    return {name: list(values[11 * i:11 * i + 11]) for i, name in enumerate(names)}


def histogram(path):
    data = read(path)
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
        sys.exit("histogram: length %d, read %d, file %d" % (length, at, len(data)))
    return {"length": length, "interval": interval, "bandsPerInterval": bands, "zeroCount": zero,
            "positive": maps[0], "negative": maps[1]}


def orbit(path):
    import numpy as np
    rows = np.frombuffer(read(path), dtype="<f8").reshape(-1, 6)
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


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    command, arg = argv[1], argv[2]
    one_file = {"aps": aps, "pelto": pelto, "mca": mca, "forbit": forbit, "histogram": histogram, "orbit": orbit}
    if command in one_file and len(argv) == 3:
        result = one_file[command](arg)
    elif command == "fresp" and len(argv) == 4:
        result = fresp(arg, int(argv[3]))
    elif command == "filetime" and len(argv) == 3:
        result = filetime(int(arg))
    else:
        sys.exit(__doc__)
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    main(sys.argv)
