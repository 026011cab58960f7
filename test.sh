#!/usr/bin/env bash
# Sets up, builds (AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test.
# The benchmarks are built too (not run), so they keep compiling.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
python3 scripts/check_include_cycles.py --quiet
python3 scripts/check_include_cycles.py --quiet --with-tests
jobs=$(nproc)
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DK2_SANITIZE=ON -DK2_TESTS=ON -DK2_BENCH=ON
cmake --build build/asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/asan --output-on-failure -j "$jobs" "$@"
# The vector kernels' tests once more with the whole process held to the plain
# kernels and to AVX2, so that the level a machine without AVX-512 (or without
# AVX2) picks is run here too: the dsp, frame, ipps and simd tests and the
# road test (fast chains against the plain ones, end to end), by suite name.
kernel_suites=$(grep -ho '^TEST[_FP]*([A-Za-z0-9_]*' dsp/*_test.cpp dsp/*/*_test.cpp measure/frames/*_test.cpp \
    host/ipp/*_test.cpp host/simd*_test.cpp measure/processors/processor_road_test.cpp | sed 's/.*(//' | sort -u | paste -sd'|')
for level in generic avx2; do
    K2_SIMD=$level ctest --test-dir build/asan --output-on-failure -j "$jobs" -R "^([A-Za-z0-9_]+/)?($kernel_suites)\\." "$@"
done
