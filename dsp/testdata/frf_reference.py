#!/usr/bin/env python3
"""Reference of the two-channel frequency response for the estimator's test.

Noise through a known IIR system plus output noise; scipy's Welch estimates
over non-overlapping blocks with the same symmetric Hanning window give the
H1 response (csd / welch) and the coherence. Prints JSON:
{"x": [...], "y": [...], "re": [...], "im": [...], "coh": [...]}.
Arguments: block length, block count, seed.
"""
import json
import sys

import numpy as np
from scipy import signal

n = int(sys.argv[1]) if len(sys.argv) > 1 else 1024
blocks = int(sys.argv[2]) if len(sys.argv) > 2 else 64
seed = int(sys.argv[3]) if len(sys.argv) > 3 else 7

rng = np.random.default_rng(seed)
x = rng.standard_normal(n * blocks)
b, a = signal.butter(2, [0.05, 0.3], btype="bandpass")
y = signal.lfilter(b, a, x) + 0.05 * rng.standard_normal(n * blocks)

window = np.hanning(n)  # symmetric, as the instrument's window table
kw = dict(window=window, nperseg=n, noverlap=0, detrend=False, scaling="spectrum")
_, pxy = signal.csd(x, y, **kw)
_, pxx = signal.welch(x, **kw)
_, coh = signal.coherence(x, y, window=window, nperseg=n, noverlap=0, detrend=False)
h1 = pxy / pxx
json.dump({"x": x.tolist(), "y": y.tolist(), "re": h1.real.tolist(), "im": h1.imag.tolist(),
           "coh": coh.tolist()}, sys.stdout)
