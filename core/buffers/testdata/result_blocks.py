#!/usr/bin/env python3
"""Independent decoder of the value blocks of stored result records.

Written from the published layouts, not from our C++ code: each command reads
one value block (the bytes a record stores after its header) and prints its
fields as JSON. The byte count must be the layout's exactly.

  aps FILE        amplitude, phase (16 bytes)
  pelto FILE      the 79-byte result block
  mca FILE        the 56-byte current-analysis block
  fresp FILE N    N lines of Re, then Im, then Coh (24 N bytes); with numpy
                  also the response amplitude hypot(Re, Im)
"""
import json
import struct
import sys


def read(path, size):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) != size:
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


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    command, path = argv[1], argv[2]
    if command == "aps":
        result = aps(path)
    elif command == "pelto":
        result = pelto(path)
    elif command == "mca":
        result = mca(path)
    elif command == "fresp" and len(argv) == 4:
        result = fresp(path, int(argv[3]))
    else:
        sys.exit(__doc__)
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    main(sys.argv)
