#!/usr/bin/env python3
"""Independent decoder of stored result blocks, written from the layouts.

Written from the published layouts, not from our C++ code: each command reads
one block (the bytes a record stores after its header, or a block the test
wrote) and prints its fields as one JSON object. Where a layout has a fixed
size, the byte count must be that size exactly.

  aps FILE        amplitude, phase (16 bytes)
  pelto FILE      the 79-byte result block
  mca FILE        the 56-byte current-analysis block
  talonblock FILE the 2244-byte Talon value block
  talon FILE      a Talon point's record: the 79-byte block, then the value
                  block (2323 bytes)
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


def unpack(fmt, data, at):
    return struct.unpack_from(fmt, data, at), at + struct.calcsize(fmt)


def talon_window(data, at):
    (length, completed, begin, end, cnt, avg, minimum, maximum, num_samples,
     status), at = unpack("<IBQQIdddIi", data, at)
    assert length == 57, length
    return {"completed": completed, "begin": begin, "end": end, "cnt": cnt,
            "avg": avg, "minimum": minimum, "maximum": maximum,
            "num_samples": num_samples, "semaphore_status": status}, at


def talon_record(data, at):
    start = at
    (length, used), at = unpack("<IB", data, at)
    assert length == 354, length
    windows = []
    for _ in range(4):
        w, at = talon_window(data, at)
        windows.append(w)
    (llen, time, status, live, lmin, lmax, lsem, valid), at = unpack("<IQIdddiB", data, at)
    assert llen == 45, llen
    (flen, ratio, fwarn, fdanger, fsem), at = unpack("<Idddi", data, at)
    assert flen == 32, flen
    (point_id,), at = unpack("<i", data, at)
    (slen, stype, warning, danger, ref100, multiplier), at = unpack("<Iidddd", data, at)
    assert slen == 40, slen
    assert at - start == 354, at - start
    return {"used": used, "windows": windows,
            "live": {"time": time, "status": status, "live": live, "minimum": lmin,
                     "maximum": lmax, "semaphore_status": lsem, "valid": valid},
            "fast_change": {"ratio": ratio, "warning": fwarn, "danger": fdanger,
                            "semaphore_status": fsem},
            "point_id": point_id,
            "severity": {"type": stype, "warning": warning, "danger": danger,
                         "ref100": ref100, "multiplier": multiplier}}, at


def talon_value_block(data, at=0):
    (length,), at = unpack("<I", data, at)
    assert length == 2244, length
    header = []
    for _ in range(4):
        (elen, value, status, point_id, time), at = unpack("<IdIiQ", data, at)
        assert elen == 28, elen
        header.append({"value": value, "status": status, "point_id": point_id, "time": time})
    records = []
    for _ in range(6):
        r, at = talon_record(data, at)
        records.append(r)
    (status,), at = unpack("<i", data, at)
    return {"header": header, "records": records, "status": status}, at


def talonblock(path):
    return talon_value_block(read(path, 2244))[0]


def talon(path):
    data = read(path, 2323)
    with open(path + ".pelto", "wb") as f:
        f.write(data[:79])
    try:
        out = {"result": pelto(path + ".pelto")}
    finally:
        import os
        os.remove(path + ".pelto")
    out["values"] = talon_value_block(data, 79)[0]
    return out


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    command, arg = argv[1], argv[2]
    one_file = {"aps": aps, "pelto": pelto, "mca": mca, "forbit": forbit, "histogram": histogram, "orbit": orbit,
                "talonblock": talonblock, "talon": talon}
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
