#!/usr/bin/env python3
"""Independent reference of the order-tracking resampler for the tests.

Reads a text file: first line "fs f0 f1 T start end M R", then one sample
per line (the signal the test fed). The rotation frequency rises linearly
from f0 to f1 over T seconds; the shaft angle is its integral. The samples
from pulse index `start` to `end` (R revolutions) are resampled on that
integrated angle to M points, Hanning windowed (unit mean) and the RMS of
order 1 (DFT bin R) is printed.
"""
import sys

import numpy as np


def main():
    with open(sys.argv[1]) as f:
        head = f.readline().split()
        fs, f0, f1, T = (float(v) for v in head[:4])
        start, end, M, R = (int(v) for v in head[4:8])
        x = np.array([float(line) for line in f if line.strip()])
    t = np.arange(len(x)) / fs
    freq = f0 + (f1 - f0) * np.clip(t, 0.0, T) / T
    angle = np.concatenate(([0.0], np.cumsum((freq[1:] + freq[:-1]) * 0.5 / fs))) * 2.0 * np.pi
    a0, a1 = angle[start], angle[end]
    targets = a0 + (a1 - a0) * np.arange(M) / M
    y = np.interp(targets, angle, x)
    w = 1.0 - np.cos(2.0 * np.pi * np.arange(M) / (M - 1))
    w /= w.mean()
    X = np.sum(y * w * np.exp(-2j * np.pi * R * np.arange(M) / M))
    print("%.12f" % (abs(X) * 2.0 / M / np.sqrt(2.0)))


if __name__ == "__main__":
    main()
