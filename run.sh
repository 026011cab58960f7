#!/usr/bin/env bash
# Sets up, builds Release and starts lumendeck in a window, with its work
# folder (settings, logs, projects) in build/work. The program's first start
# there writes its own settings: it measures from the simulated unit.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DK2_TESTS=OFF
cmake --build build/release -j "$(nproc)"
exec build/release/app/lumendeck "-workdir:$PWD/build/work" --windowed "$@"
