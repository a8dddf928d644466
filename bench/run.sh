#!/usr/bin/env bash
# Builds the native benchmarks optimised and without sanitizers into build/bench and runs them:
# packing and unpacking of level planes, and the flood fill of the largest map with its undo.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
# build/ must be ours to write: an earlier run as root (sudo) leaves it to root.
me=$(id -un)
mkdir -p build 2>/dev/null || { echo "bench: cannot make $root/build as $me" >&2; exit 1; }
bad=""
if [[ $(id -u) -ne 0 ]]; then
  bad=$(find build -maxdepth 1 ! -user "$(id -u)" -print -quit 2>/dev/null || true)
  [[ -z $bad && -e build/bench ]] \
    && bad=$(find build/bench ! -user "$(id -u)" -print -quit 2>/dev/null || true)
fi
if [[ -n $bad ]]; then
  su="sudo "; command -v sudo >/dev/null 2>&1 || su="as root: "
  echo "bench: $root/$bad belongs to $(stat -c %U "$bad"), so $me cannot write build/." >&2
  echo "bench: make it yours (${su}chown -R $me '$root/build')" \
       "or remove it (${su}rm -rf '$root/build')" >&2
  exit 1
fi
cmake -S . -B build/bench -G Ninja -DTESMAR_TARGET=native -DTESMAR_SANITIZERS=OFF \
      -DCMAKE_BUILD_TYPE=Release >build/bench.configure.log 2>&1 \
  || { cat build/bench.configure.log; exit 1; }
cmake --build build/bench --target levelcodec_bench floodfill_bench >/dev/null
build/bench/bench/levelcodec_bench
build/bench/bench/floodfill_bench
