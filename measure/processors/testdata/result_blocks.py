#!/usr/bin/env python3
"""Decodes the processors' fixed result blocks with struct, from their
published layouts, independently of the C++ writers.

Usage: result_blocks.py mcsa|pelto HEX
Prints one "name=value" line per field.
"""
import struct
import sys

# Motor current analysis: four indicator bytes, then thirteen floats.
MCSA = ("<4B13f", 56, ["rotor", "unbalance", "slot", "distortion",
                       "rms1", "rms2", "rms3", "angle1", "angle2", "angle3",
                       "thd1", "thd2", "thd3", "line", "synchronous", "rotation", "slip"])
# Pelto: two overall values, six rating bytes, two limits, four fault values,
# a no-value double and a closing byte.
PELTO = ("<2d6B2d4ddB", 79, ["acceleration", "velocity",
                             "velocity_rating", "acceleration_rating", "fault1_rating", "fault3_rating",
                             "fault2_rating", "fault4_rating", "velocity_limit", "acceleration_limit",
                             "fault1", "fault2", "fault3", "fault4", "spare", "last"])


def main():
    kind, data = sys.argv[1], bytes.fromhex(sys.argv[2])
    fmt, size, names = {"mcsa": MCSA, "pelto": PELTO}[kind]
    assert struct.calcsize(fmt) == size, "layout"
    if len(data) != size:
        print("size=%d" % len(data))
        return 1
    for name, value in zip(names, struct.unpack(fmt, data)):
        print("%s=%r" % (name, value))
    return 0


if __name__ == "__main__":
    sys.exit(main())
