#!/usr/bin/env bash
# Sets up, builds Release and starts lumendeck in a window, with its work
# folder (settings, logs, projects) in build/work, on the demo source.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DK2_TESTS=OFF
cmake --build build/release -j "$(nproc)"
mkdir -p build/work/data
# A fresh work folder measures from the demo source.
[ -e build/work/data/QM7.cfg ] || printf '[SIGNAL SOURCE 0]\ntype=2\nname=Demo\n' > build/work/data/QM7.cfg
exec build/release/app/lumendeck "-workdir:$PWD/build/work" --windowed "$@"
