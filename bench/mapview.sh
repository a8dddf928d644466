#!/usr/bin/env bash
# Builds the map view benchmark for win32 (build/bench-win32) and runs it under Wine on a
# private Xvfb screen of 1280 x 1024 with the scripts' shared Wine prefix (build/wineprefix,
# scripts/wine-prefix.sh: made when missing, one script at a time); both are stopped again on
# exit.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
dir=build/bench-win32
source scripts/build-owner.sh
build_owner_check mapview "$dir" build/wineprefix || exit 1
cmake -S . -B "$dir" -G Ninja -DTESMAR_TARGET=win32 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
      -DCMAKE_BUILD_TYPE=Release >"$dir.configure.log" 2>&1 \
  || { cat "$dir.configure.log"; echo "mapview: configure failed"; exit 1; }
cmake --build "$dir" --target mapview_bench >"$dir.build.log" 2>&1 \
  || { tail -40 "$dir.build.log"; echo "mapview: build failed"; exit 1; }

source scripts/wine-prefix.sh
xvfb_pid=""
cleanup() {
  wine_prefix_release
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
exec 3>"$dir.display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$dir.xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [[ -s $dir.display ]] && break; sleep 0.1; done
[[ -s $dir.display ]] || { echo "mapview: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$dir.display")"
wine_prefix_take mapview || exit 1
wineboot >/dev/null 2>&1 </dev/null
wine "$dir/bench/mapview_bench.exe" </dev/null 2>/dev/null
