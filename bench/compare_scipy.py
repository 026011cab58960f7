#!/usr/bin/python3
"""The measuring road against numpy/scipy scripts and against this machine's limit.

Runs the engine benchmark (one board, 4 channels at 65 536 Hz: overall value,
3 200-line spectrum to 800 Hz with Hanning and 50 % overlap, waveform) and two
scipy scripts alternately, each pinned to the same single core (taskset) where
possible: scipy_same_work.py, which does exactly the road's work (the
headline ratio, float64, with its float32 run beside it), and
scipy_pipeline.py, a shorter analysis a user might write. The road's figures
leave out the benchmark's replay copy (printed apart). Before the pairs,
bench_fma_peak measures the multiply-add peak of each instruction set present
and the fastest is kept; the road's time per channel-sample is printed as a fraction of the
time its counted operations (bench/README.md) take at that peak.

Both sides are timed warm: the road from its first processed step on (its
set-up, the first allocations and the filters' settling are outside the clock),
scipy_same_work.py with --warm (one untimed run of the same work first, so
that numpy's and scipy's first calls, their caches and the allocator's pages
are behind it). The same-work ratio is printed warm (the headline) and, beside
it, with scipy cold (one timed run in a fresh process, the script's first).
scipy_pipeline.py has no warm run and is timed cold.

The decimators' taps are designed when the program starts, so they are in no
source file as numbers: road_dump --half-band-taps prints them in the form
scipy_same_work.py reads, into a folder of its own beside a link to the
channel filter files (K2_COEF_ROOT for the script). The operation count takes
the number of taps from there as well.

Usage (from the top of the tree, after a Release build with -DK2_BENCH=ON):
    bench/compare_scipy.py [--build build/bench] [--pairs 3] [--core N]
                           [--scripts ../shared/perf] [--case Spectrum800|Spectrum25600]
                           [--no-old] [--no-float32]
    bench/compare_scipy.py --verify [--build build/bench]
        scipy_same_work.py --verify against the build's road_dump, with the
        build's taps; its exit code (0: within the tolerance).
Needs python3-numpy and python3-scipy (scripts/setup.sh installs them).

With --scaling it compares the engine with itself instead: one board on one
core against four boards on four cores and eight on eight where there are
eight (--cores, default the last ones allowed), alternately, and prints the
factors over one board's.
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


# Double multiply-adds the road does per channel-sample at 65 536 Hz, stage by
# stage (bench/README.md says how each is counted). A lone multiply or add
# takes a multiply-add's slot, so it counts as one.
def road_operations(taps):
    return {
        "waveform high-pass + low-pass, 7 sections at 65 536 Hz": 7 * 5,
        f"{taps}-tap 2:1 FIR, five levels 65 536 -> 2 048 Hz": taps * (1 / 2 + 1 / 4 + 1 / 8 + 1 / 16 + 1 / 32),
        "overall high-pass + low-pass, 7 sections at 4 096 Hz, square and sum": (7 * 5 + 1) / 16,
        "spectrum high-pass + low-pass, 7 sections at 2 048 Hz": 7 * 5 / 32,
        "window, 8 192-point real FFT (1.25 N log2 N), power and sum of 3 201 lines, 2 blocks per 8 192 samples":
            2 * (8192 + 1.25 * 8192 * 13 + 3 * 3201) / 8192 / 32,
    }


def coef_root(build, folder):
    """Fills `folder` as scipy_same_work.py's K2_COEF_ROOT: a link to the channel filter files and the
    build's 2:1 taps as road_dump prints them. Returns the number of taps."""
    program = build / "bench" / "road_dump"
    if not program.is_file():
        sys.exit(f"compare_scipy: {program} not found; build the road_dump target")
    text = subprocess.run([str(program), "--half-band-taps"], check=True, capture_output=True, text=True).stdout
    m = re.fullmatch(r"kHalf2\[\] = \{([^}]*)\};\s*", text)
    if not m:
        sys.exit(f"compare_scipy: unexpected taps from {program}: {text[:200]!r}")
    half = [float(v) for v in m.group(1).split(",")]
    os.symlink(ROOT / "dsp" / "coef" / "QM7coef", Path(folder) / "QM7coef")
    (Path(folder) / "decimation_taps.cpp").write_text(text)
    return 2 * len(half) - 1


def find_script(given, name):
    if given:
        candidate = Path(given) / name
        if candidate.is_file():
            return candidate
        sys.exit(f"compare_scipy: {candidate} not found")
    # The reference scripts live beside the repositories, in shared/perf.
    for base in [ROOT, *ROOT.parents]:
        candidate = base / "shared" / "perf" / name
        if candidate.is_file():
            return candidate
    sys.exit(f"compare_scipy: {name} was not found; give its folder with --scripts")


def pin(core):
    if core is None or shutil.which("taskset") is None:
        return []
    return ["taskset", "-c", str(core)]


def run_engine(binary, case, core, boards=1):
    cmd = pin(core) + [str(binary), f"--benchmark_filter=BM_Engine{case}/boards:{boards}/",
                       "--benchmark_format=json"]
    # From the build folder: the benchmark finds the filter files relative to it.
    out = subprocess.run(cmd, check=True, capture_output=True, text=True, cwd=binary.parent.parent).stdout
    runs = [b for b in json.loads(out)["benchmarks"] if b.get("run_type", "iteration") == "iteration"]
    if not runs or "road_x_real_time_all_boards" not in runs[0]:
        sys.exit(f"compare_scipy: no result from {' '.join(cmd)}")
    r = runs[0]
    return r["road_x_real_time_all_boards"], r["road_ns_per_channel_sample"], r["replay_copy_ns_per_channel_sample"]


def fma_peak(build, core, only=None):
    """Multiply-adds per second of the fastest instruction set that ran, and its name.

    bench_fma_peak reports the best of many short runs; of its three
    repetitions the best is kept too.

    Widest is not always fastest: a core that splits 512-bit operations in two
    reaches the same peak with 256-bit ones, and one that clocks down for
    512-bit work may reach more with them. The limit is the machine's best."""
    binary = build / "bench" / "bench_fma_peak"
    if not binary.is_file():
        sys.exit(f"compare_scipy: {binary} not found")
    cmd = pin(core) + [str(binary), "--benchmark_format=json", "--benchmark_repetitions=3"]
    if only:
        cmd.append(f"--benchmark_filter=^{re.escape(only)}")
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    best = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type", "iteration") == "iteration" and "madd_per_second" in b and not b.get("error_occurred"):
            name = b.get("run_name", b["name"]).split("/")[0]
            best[name] = max(best.get(name, 0.0), b["madd_per_second"])
    if not best:
        sys.exit("compare_scipy: bench_fma_peak gave no figure")
    name = max(best, key=best.get)
    return best[name], name


def scaling(binary, case, pairs, cores):
    one_core = cores[-1]
    counts = [n for n in (4, 8) if len(cores) >= n]
    sets = {n: ",".join(str(c) for c in cores[-n:]) for n in counts}
    print(f"engine: {binary} (case {case}); one board on core {one_core}, "
          + ", ".join(f"{n} boards on cores {sets[n]}" for n in counts))
    ones, many = [], {n: [] for n in counts}
    for i in range(pairs):
        x1, _, _ = run_engine(binary, case, one_core, 1)
        ones.append(x1)
        line = f"pair {i + 1}: one board {x1:8.1f}x real time"
        for n in counts:
            xn, _, _ = run_engine(binary, case, sets[n], n)
            many[n].append(xn)
            line += f"   {n} boards {xn:8.1f}x ({xn / x1:4.2f})"
        print(line)
    m1 = statistics.median(ones)
    print(f"median: one board {m1:.1f}x"
          + "".join(f", {n} boards {statistics.median(many[n]):.1f}x, scaling {statistics.median(many[n]) / m1:.2f}"
                    for n in counts))


def scipy_env(coef):
    env = dict(os.environ)
    env["K2_COEF_ROOT"] = str(coef)
    # The scripts ask for these to be unset while they are timed.
    env.pop("OPENBLAS_CORETYPE", None)
    env.pop("OPENBLAS_L2_SIZE", None)
    return env


def run_scipy(script, seconds, core, extra=(), coef=None):
    env = scipy_env(coef)
    cmd = pin(core) + ["/usr/bin/python3", str(script), str(seconds), *extra]
    out = subprocess.run(cmd, check=True, capture_output=True, text=True, env=env, cwd=ROOT).stdout
    m = re.search(r"=\s*([0-9.]+)x real time", out)
    if not m:
        sys.exit(f"compare_scipy: unexpected output of the scipy script: {out!r}")
    return float(m.group(1))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build/bench", help="the Release build folder (default build/bench)")
    ap.add_argument("--pairs", type=int, default=3,
                    help="engine/scipy pairs (default 3; fewer are for a quick look, their median means little)")
    ap.add_argument("--core", type=int, default=None, help="the core both run on (default: the last one allowed)")
    ap.add_argument("--scripts", default=None, help="folder of scipy_same_work.py and scipy_pipeline.py")
    ap.add_argument("--no-old", action="store_true", help="leave out scipy_pipeline.py")
    ap.add_argument("--no-float32", action="store_true", help="leave out the float32 same-work run")
    ap.add_argument("--seconds", type=float, default=20.0, help="signal seconds of the scipy run")
    ap.add_argument("--case", default="Spectrum800", choices=["Spectrum800", "Spectrum25600"])
    ap.add_argument("--scaling", action="store_true",
                    help="four boards on four cores (and eight on eight) against one board on one")
    ap.add_argument("--cores", default=None, help="cores for --scaling, e.g. 8-15 (default: the ones allowed)")
    ap.add_argument("--verify", action="store_true",
                    help="scipy_same_work.py --verify against this build's road_dump; exits with its code")
    args = ap.parse_args()
    if args.pairs < 1:
        sys.exit("compare_scipy: --pairs must be at least 1")
    pairs = args.pairs
    if pairs < 3:
        print(f"compare_scipy: {pairs} pair{'s' if pairs > 1 else ''} only: a quick look, not a median to quote")
    build = Path(args.build)
    if not build.is_absolute():
        build = ROOT / build
    binary = build / "bench" / "bench_measure_engine"
    if not args.verify and not binary.is_file():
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
    same = find_script(args.scripts, "scipy_same_work.py")
    with tempfile.TemporaryDirectory(prefix="k2_coef_") as coef:
        taps = coef_root(build, coef)
        if args.verify:
            cmd = ["/usr/bin/python3", str(same), "--verify", "--program", str(build / "bench" / "road_dump")]
            sys.exit(subprocess.run(cmd, env=scipy_env(coef), cwd=ROOT).returncode)
        compare(args, build, binary, same, coef, taps)


def compare(args, build, binary, same, coef, taps):
    pairs = args.pairs
    old = None if args.no_old else find_script(args.scripts, "scipy_pipeline.py")
    core = args.core
    if core is None and hasattr(os, "sched_getaffinity"):
        core = max(os.sched_getaffinity(0))

    # The peak is measured before every pair and the best figure kept: a
    # loaded machine only ever lowers it.
    peak, peak_name = fma_peak(build, core)
    road = road_operations(taps)
    operations = sum(road.values())
    print(f"engine: {binary} (case {args.case}); scipy: {same}" + (f", {old}" if old else "")
          + f"; core: {core if pin(core) else 'not pinned'}")
    print("the road's operations per channel-sample: " + "; ".join(f"{k} {v:.2f}" for k, v in road.items())
          + f"; in all {operations:.1f}")
    if args.case != "Spectrum800":
        print("(the operation count and scipy_same_work.py's work are the 800 Hz case's: for this case neither the "
              "fraction of the limit nor the same-work ratio is like for like)")
    rows = {k: [] for k in ("engine", "ns", "copy", "same64", "same64cold", "same32", "same32cold", "old", "r64",
                            "r64cold", "r32", "r32cold", "rold")}
    for i in range(pairs):
        again, again_name = fma_peak(build, core)
        if again > peak:
            peak, peak_name = again, again_name
        x, ns, copy = run_engine(binary, args.case, core)
        # Cold and warm alternate too, so that both see the same hour.
        s64c = run_scipy(same, args.seconds, core, coef=coef)
        s64 = run_scipy(same, args.seconds, core, ["--warm"], coef=coef)
        s32c = None if args.no_float32 else run_scipy(same, args.seconds, core, ["--float32"], coef=coef)
        s32 = None if args.no_float32 else run_scipy(same, args.seconds, core, ["--float32", "--warm"], coef=coef)
        so = run_scipy(old, args.seconds, core) if old else None
        for k, v in (("engine", x), ("ns", ns), ("copy", copy), ("same64", s64), ("same64cold", s64c),
                     ("same32", s32), ("same32cold", s32c), ("old", so), ("r64", x / s64), ("r64cold", x / s64c),
                     ("r32", s32 and x / s32), ("r32cold", s32c and x / s32c), ("rold", so and x / so)):
            if v is not None:
                rows[k].append(v)
        line = (f"pair {i + 1}: road {x:7.1f}x real time ({ns:5.2f} ns per channel-sample; replay copy apart "
                f"{copy:4.2f} ns)   same work warm {s64:6.1f}x ratio {x / s64:5.2f}, cold {s64c:6.1f}x ratio "
                f"{x / s64c:5.2f}")
        if s32 is not None:
            line += f"   float32 warm {s32:6.1f}x ratio {x / s32:5.2f}, cold {s32c:6.1f}x ratio {x / s32c:5.2f}"
        if so is not None:
            line += f"   old script (cold) {so:6.1f}x ratio {x / so:5.2f}"
        print(line)
    limit_ns = operations / peak * 1e9
    med = {k: statistics.median(v) for k, v in rows.items() if v}
    headline = (f"same-work ratio (the headline; float64, both warm, median of the pairs): {med['r64']:.2f}  "
                f"(scipy {med['same64']:.1f}x real time); with scipy cold: {med['r64cold']:.2f}  "
                f"(scipy {med['same64cold']:.1f}x)")
    if "r32" in med:
        headline += (f";  float32 beside it: warm {med['r32']:.2f}  (scipy {med['same32']:.1f}x), cold "
                     f"{med['r32cold']:.2f}  (scipy {med['same32cold']:.1f}x)")
    print(headline)
    print(f"multiply-add peak ({peak_name}, best of the runs): {peak / 1e9:.1f} G/s; the road's {operations:.1f} "
          f"operations per channel-sample take {limit_ns:.2f} ns at that peak")
    print(f"median: road {med['engine']:.1f}x real time, {med['ns']:.2f} ns per channel-sample = "
          f"{limit_ns / med['ns']:.0%} of the machine's limit, {med['ns'] / limit_ns:.2f} x the limit; "
          f"replay copy {med['copy']:.2f} ns per channel-sample, not counted")
    if "rold" in med:
        print(f"old-script ratio (scipy cold): {med['rold']:.2f}  (scipy_pipeline.py {med['old']:.1f}x real time)")

if __name__ == "__main__":
    main()
