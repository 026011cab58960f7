#!/usr/bin/env python3
"""Independent readers of the shape-animation project files, for the tests.

  qrb_files.py head FOLDER          decodes "qrb", "script" and "info" with struct
  qrb_files.py json FILE            the JSON file as Python's json module reads it
  qrb_files.py walk FILE INPUTS     walks a record data file of a frequency-response
                                    project and checks it against the stored inputs
Both print one JSON object.
"""
import json
import struct
import sys


def head(folder):
    out = {}
    q = open(folder + "/qrb", "rb").read()
    out["qrb_size"] = len(q)
    version, length = struct.unpack_from("<II", q, 0)
    ref, freq, cur, hide, blink, scale = struct.unpack_from("<IdIBBd", q, 8)
    flags = list(q[4 + length:])
    out["qrb"] = [version, length, ref, freq, cur, hide, blink, scale, flags]
    s = open(folder + "/script", "rb").read()
    version, zero = struct.unpack_from("<II", s, 0)
    pos, cells = 8, []
    while pos < len(s):
        (length,) = struct.unpack_from("<I", s, pos)
        if length < 4:
            break
        cells.append(length)
        pos += length
    out["script"] = [version, zero, len(cells), pos == len(s)]
    i = open(folder + "/info", "rb").read()
    tag = i[:4].decode("ascii")
    version, length, status, kind = struct.unpack_from("<IIBI", i, 4)
    out["info"] = [tag, version, length, status, kind, len(i)]
    return out


def walk(path, inputs_path):
    import numpy as np

    inputs = json.load(open(inputs_path))
    data = open(path, "rb").read()
    pos, records = 0, []
    while pos < len(data):
        h = data[pos:pos + 131]
        count, size = struct.unpack_from("<II", h, 53)
        (direction,) = struct.unpack_from("<I", h, 82)
        (averages,) = struct.unpack_from("<I", h, 87)
        p = pos + 131
        if h[29] == 1:
            (length,) = struct.unpack_from("<I", data, p)
            p += length
        p += 54 * (h[30] == 1) + 54 * (h[31] == 1)
        arrays = np.frombuffer(data, dtype="<f8", count=size // 8, offset=p).reshape(-1, count)
        records.append({"offset": pos, "direction": direction, "averages": averages, "arrays": arrays})
        pos = p + size
    ref = records[0]["arrays"]
    spectra = np.array(inputs["spectra"])
    third = np.array(inputs["third"])
    out = {
        "end": pos == len(data),
        "offsets": [r["offset"] for r in records],
        "directions": [r["direction"] for r in records],
        "averages": records[0]["averages"],
        "rms_ok": bool(np.allclose(ref[0], np.sqrt(np.mean(spectra ** 2, axis=0)), rtol=1e-12, atol=0)),
        "mean_ok": bool(np.allclose(ref[2], np.mean(third, axis=0), rtol=1e-12, atol=1e-300)),
        "points": {},
    }
    k = inputs["k"]
    for r in records[1:]:
        a = r["arrays"]
        re, im = a[0][k] * ref[0][k], a[1][k] * ref[0][k]
        out["points"][str(r["direction"])] = [float(np.hypot(re, im)), float(np.arctan2(im, re))]
    return out


if __name__ == "__main__":
    if sys.argv[1] == "json":
        print(json.dumps(json.load(open(sys.argv[2], encoding="utf-8"))))
    elif sys.argv[1] == "head":
        print(json.dumps(head(sys.argv[2])))
    else:
        print(json.dumps(walk(sys.argv[2], sys.argv[3])))
