#!/usr/bin/env bash
# Builds the benchmarks optimised and without sanitizers into build/bench and runs them.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mkdir -p "$root/build/bench"
g++ -std=c++17 -O2 -DNDEBUG -I"$root/document" "$root/bench/levelcodec.cpp" \
    "$root/document/carmack.cpp" "$root/document/rlew.cpp" -o "$root/build/bench/levelcodec"
"$root/build/bench/levelcodec"
