#!/usr/bin/env python3
"""Independent reference of the two-probe conversion (numpy).

Reads JSON on stdin: {"a0": deg, "a1": deg, "A": [...], "B": [...]} with the
readings of probe A (angle a0) and probe B (angle a1); prints JSON
{"X": [...], "Y": [...]} with
  X = (cos a0 * B - cos a1 * A) / sin(a0 - a1)
  Y = (sin a1 * A - sin a0 * B) / sin(a0 - a1)
"""
import json
import sys

import numpy as np

def main():
    data = json.load(sys.stdin)
    a0 = np.deg2rad(float(data["a0"]))
    a1 = np.deg2rad(float(data["a1"]))
    a = np.asarray(data["A"], dtype=np.float64)
    b = np.asarray(data["B"], dtype=np.float64)
    d = np.sin(a0 - a1)
    x = (np.cos(a0) * b - np.cos(a1) * a) / d
    y = (np.sin(a1) * a - np.sin(a0) * b) / d
    json.dump({"X": x.tolist(), "Y": y.tolist()}, sys.stdout)

if __name__ == "__main__":
    main()
