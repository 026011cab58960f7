#!/usr/bin/python3
"""The measuring road against a plain scipy script of the same analysis.

Runs the engine benchmark (one board, 4 channels at 65 536 Hz: overall value,
3 200-line spectrum to 800 Hz with Hanning and 50 % overlap, waveform) and the
scipy reference pipeline alternately, each pinned to the same single core
(taskset) where possible, and prints both real-time factors and their ratio.

Usage (from the top of the tree, after a Release build with -DK2_BENCH=ON):
    bench/compare_scipy.py [--build build/bench] [--pairs 3] [--core N]
                           [--scipy ../shared/perf/scipy_pipeline.py]
                           [--case Spectrum800|Spectrum25600]
Needs python3-numpy and python3-scipy (scripts/setup.sh installs them).

With --scaling it compares the engine with itself instead: one board on one
core against four boards on four cores (--cores, default the last four
allowed), alternately, and prints the four boards' factor over one board's.
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def find_scipy_script(given):
    if given:
        return Path(given)
    # The reference script lives beside the repositories, in shared/perf.
    for base in [ROOT, *ROOT.parents]:
        candidate = base / "shared" / "perf" / "scipy_pipeline.py"
        if candidate.is_file():
            return candidate
    sys.exit("compare_scipy: the scipy script was not found; give it with --scipy")


def pin(core):
    if core is None or shutil.which("taskset") is None:
        return []
    return ["taskset", "-c", str(core)]


def run_engine(binary, case, core, boards=1):
    cmd = pin(core) + [str(binary), f"--benchmark_filter=BM_Engine{case}/boards:{boards}/",
                       "--benchmark_format=json"]
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    runs = [b for b in json.loads(out)["benchmarks"] if b.get("run_type", "iteration") == "iteration"]
    if not runs or "x_real_time_all_boards" not in runs[0]:
        sys.exit(f"compare_scipy: no result from {' '.join(cmd)}")
    return runs[0]["x_real_time_all_boards"], runs[0].get("ns_per_channel_sample", float("nan"))


def scaling(binary, case, pairs, cores):
    one_core = cores[-1]
    four = ",".join(str(c) for c in cores[-4:])
    print(f"engine: {binary} (case {case}); one board on core {one_core}, four boards on cores {four}")
    ones, fours = [], []
    for i in range(pairs):
        x1, _ = run_engine(binary, case, one_core, 1)
        x4, _ = run_engine(binary, case, four, 4)
        ones.append(x1)
        fours.append(x4)
        print(f"pair {i + 1}: one board {x1:8.1f}x real time   four boards {x4:8.1f}x real time   "
              f"scaling {x4 / x1:4.2f}")
    m1, m4 = statistics.median(ones), statistics.median(fours)
    print(f"median: one board {m1:.1f}x, four boards {m4:.1f}x, scaling {m4 / m1:.2f}")


def run_scipy(script, seconds, core):
    env = dict(os.environ)
    # The script asks for these to be unset while it is timed.
    env.pop("OPENBLAS_CORETYPE", None)
    env.pop("OPENBLAS_L2_SIZE", None)
    cmd = pin(core) + ["/usr/bin/python3", str(script), str(seconds)]
    out = subprocess.run(cmd, check=True, capture_output=True, text=True, env=env).stdout
    m = re.search(r"=\s*([0-9.]+)x real time", out)
    if not m:
        sys.exit(f"compare_scipy: unexpected output of the scipy script: {out!r}")
    return float(m.group(1))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build/bench", help="the Release build folder (default build/bench)")
    ap.add_argument("--pairs", type=int, default=3, help="engine/scipy pairs, at least 3")
    ap.add_argument("--core", type=int, default=None, help="the core both run on (default: the last one allowed)")
    ap.add_argument("--scipy", default=None, help="path of scipy_pipeline.py")
    ap.add_argument("--seconds", type=float, default=20.0, help="signal seconds of the scipy run")
    ap.add_argument("--case", default="Spectrum800", choices=["Spectrum800", "Spectrum25600"])
    ap.add_argument("--scaling", action="store_true", help="four boards on four cores against one board on one")
    ap.add_argument("--cores", default=None, help="cores for --scaling, e.g. 4-7 (default: the last four allowed)")
    args = ap.parse_args()
    pairs = max(args.pairs, 3)
    build = Path(args.build)
    if not build.is_absolute():
        build = ROOT / build
    binary = build / "bench" / "bench_measure_engine"
    if not binary.is_file():
        sys.exit(f"compare_scipy: {binary} not found; build with -DCMAKE_BUILD_TYPE=Release -DK2_BENCH=ON")
    if args.scaling:
        if args.cores:
            lo, _, hi = args.cores.partition("-")
            cores = list(range(int(lo), int(hi or lo) + 1))
        else:
            cores = sorted(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else [0, 1, 2, 3]
        if len(cores) < 4:
            sys.exit("compare_scipy: --scaling needs four cores")
        scaling(binary, args.case, pairs, cores)
        return
    script = find_scipy_script(args.scipy)
    core = args.core
    if core is None and hasattr(os, "sched_getaffinity"):
        core = max(os.sched_getaffinity(0))

    print(f"engine: {binary} (case {args.case}); scipy: {script}; core: {core if pin(core) else 'not pinned'}")
    engine, scipy = [], []
    for i in range(pairs):
        x, ns = run_engine(binary, args.case, core)
        s = run_scipy(script, args.seconds, core)
        engine.append(x)
        scipy.append(s)
        print(f"pair {i + 1}: engine {x:8.1f}x real time ({ns:6.2f} ns per channel-sample)   "
              f"scipy {s:7.1f}x real time   ratio {x / s:5.2f}")
    me, ms = statistics.median(engine), statistics.median(scipy)
    print(f"median: engine {me:.1f}x real time, scipy {ms:.1f}x real time, ratio {me / ms:.2f}")


if __name__ == "__main__":
    main()
