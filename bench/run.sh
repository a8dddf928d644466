#!/usr/bin/env bash
# Builds the benchmarks optimised and without sanitizers into build/bench and runs them.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mkdir -p "$root/build/bench"
g++ -std=c++17 -O2 -DNDEBUG -I"$root/document" "$root/bench/levelcodec.cpp" \
    "$root/document/carmack.cpp" "$root/document/rlew.cpp" -o "$root/build/bench/levelcodec"
"$root/build/bench/levelcodec"
g++ -std=c++17 -O2 -DNDEBUG -I"$root/ui/core" -I"$root/document" -I"$root/classlib" "$root/bench/floodfill.cpp" \
    "$root/ui/core/stamping.cpp" "$root/document/mapobject.cpp" "$root/document/undolist.cpp" \
    "$root/document/tilechangelist.cpp" "$root/classlib/classes.cpp" "$root/classlib/sysutils.cpp" \
    "$root/classlib/streams.cpp" -o "$root/build/bench/floodfill"
"$root/build/bench/floodfill"
