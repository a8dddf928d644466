#!/usr/bin/env bash
# Builds the native benchmarks optimised and without sanitizers into build/bench and runs them:
# packing and unpacking of level planes, and the flood fill of the largest map with its undo.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
# build/ must be ours to write: an earlier run as root (sudo) leaves it to root.
source scripts/build-owner.sh
build_owner_check bench build/bench || exit 1
cmake -S . -B build/bench -G Ninja -DTESMAR_TARGET=native -DTESMAR_SANITIZERS=OFF \
      -DCMAKE_BUILD_TYPE=Release >build/bench.configure.log 2>&1 \
  || { cat build/bench.configure.log; exit 1; }
cmake --build build/bench --target levelcodec_bench floodfill_bench >/dev/null
build/bench/bench/levelcodec_bench
build/bench/bench/floodfill_bench
