#!/usr/bin/env bash
# Sets up, builds Release and runs the program. Until the instrument program
# exists this runs the demo of the measuring road on computed signals.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DK2_TESTS=OFF
cmake --build build/release -j "$(nproc)"
exec build/release/app/k2_demo "$@"
