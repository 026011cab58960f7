#!/usr/bin/env python3
"""Our spectra against an independent implementation.

Feeds computed module-rate signals (tones on and between lines, noise) to
spectrum_print (bench/reference/spectrum_print.cpp), which runs them through a
channel chain as a spectrum asks for them and prints the time block, the window
and the RMS lines it computed. The same block goes through
scipy.signal.periodogram (scaling='spectrum') with scipy's own window: its
symmetric Hann window, and for the flat top scipy's general cosine window with
the flat top's coefficients (1, 1.93, 1.29, 0.388, 0.0322); every line below
0.9 x fmax must agree within 0.02 dB. Our window must also be scipy's scaled to
a mean of 1. Exit status 0 when all cases agree.

    python3 bench/spectrum_vs_scipy.py [--program build/dev/bench/spectrum_print]

Needs numpy and scipy (Debian: python3-numpy python3-scipy, installed by
scripts/setup.sh; use the system python3 that has them).
"""
import argparse
import os
import subprocess
import sys

try:
    import numpy as np
    import scipy.signal
except ImportError as e:  # pragma: no cover - environment problem, not a result
    sys.exit(f"spectrum_vs_scipy: {e}; install python3-numpy and python3-scipy (scripts/setup.sh)")

MODULE_RATE = 65536
TOLERANCE_DB = 0.02
WINDOW_TOLERANCE = 1e-12  # relative, after scaling to a mean of 1
FLAT_TOP = (1.0, 1.93, 1.29, 0.388, 0.0322)
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def block_length(lines):
    """Samples of a spectrum of `lines` lines (25 x 2^k lines -> 64 x 2^k samples)."""
    n, l = 64, 25
    while l < lines:
        n, l = 2 * n, 2 * l
    return n


def signal(fmax, lines, seconds, seed):
    rng = np.random.default_rng(seed)
    t = np.arange(int(seconds * MODULE_RATE)) / MODULE_RATE
    df = fmax / lines
    x = 0.05 * rng.standard_normal(t.size)
    for frac, rms, offset in ((0.1, 1.0, 0.0), (0.37, 0.3, 0.5), (0.5, 1.0, 0.0), (0.8, 0.01, 0.25), (0.95, 1.0, 0.0)):
        f = (round(frac * lines) + offset) * df
        x += rms * np.sqrt(2) * np.sin(2 * np.pi * f * t + rng.uniform(0, 2 * np.pi))
    return x


def scipy_window(window, n):
    if window == "hanning":
        return scipy.signal.windows.hann(n, sym=True)
    return scipy.signal.windows.general_cosine(n, FLAT_TOP, sym=True)


def run_case(program, coef, fmax, lines, window, seed):
    rate = round(fmax * 2.56)
    n = block_length(lines)
    x = signal(fmax, lines, n / rate + 0.5, seed)
    text = "\n".join(f"{v:.17g}" for v in x)
    out = subprocess.run([program, coef, f"{fmax:g}", str(lines), window], input=text, capture_output=True,
                         text=True, check=True).stdout.split("\n")
    block = np.array([float(l[2:]) for l in out if l.startswith("t ")])
    win = np.array([float(l[2:]) for l in out if l.startswith("w ")])
    ours = np.array([float(l.split()[2]) for l in out if l.startswith("a ")])
    reference_window = scipy_window(window, block.size)
    mean_one = reference_window / np.mean(reference_window)
    window_ok = win.size == block.size and np.max(np.abs(win - mean_one)) <= WINDOW_TOLERANCE * np.max(mean_one)
    _, power = scipy.signal.periodogram(block, fs=rate, window=reference_window, scaling="spectrum", detrend=False)
    reference = np.sqrt(power[: ours.size])
    keep = (np.arange(ours.size) < 0.9 * lines) & (reference > 0) & (ours > 0)
    deviation = 20 * np.log10(ours[keep] / reference[keep])
    return np.max(np.abs(deviation)), int(keep.sum()), window_ok


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", default=os.path.join(ROOT, "build", "dev", "bench", "spectrum_print"))
    parser.add_argument("--coef", default=os.path.join(ROOT, "dsp", "coef", "QM7coef"))
    args = parser.parse_args()
    failed = 0
    print(f"{'fmax Hz':>8} {'lines':>6} {'window':>8} {'compared':>9} {'max |dev| dB':>13}")
    for i, (fmax, lines) in enumerate(((100, 400), (400, 400), (1600, 400), (1600, 3200), (6400, 800), (25600, 400))):
        for window in ("hanning", "flattop"):
            dev, count, window_ok = run_case(args.program, args.coef, fmax, lines, window, seed=i)
            ok = dev <= TOLERANCE_DB and window_ok
            failed += 0 if ok else 1
            note = "" if ok else ("  FAILED" if window_ok else "  FAILED (window differs from scipy's)")
            print(f"{fmax:>8} {lines:>6} {window:>8} {count:>9} {dev:>13.2e}{note}")
    print("all within %.2f dB" % TOLERANCE_DB if not failed else f"{failed} case(s) outside {TOLERANCE_DB} dB")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
