#!/usr/bin/env bash
# Sets up, builds (AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test.
# The benchmarks are built too (not run), so they keep compiling.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
python3 scripts/check_include_cycles.py --quiet
jobs=$(nproc)
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DK2_SANITIZE=ON -DK2_TESTS=ON -DK2_BENCH=ON
cmake --build build/asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/asan --output-on-failure -j "$jobs" "$@"
