#!/usr/bin/env bash
# Start-up benchmark: builds the editor, an empty Win32 program (bench/emptywin.cpp) and the
# timer (bench/startup.cpp) optimised for win32 (build/bench-win32), and runs the timer under
# Wine on a private Xvfb screen of 1280 x 1024 with the scripts' shared Wine prefix
# (build/wineprefix, scripts/wine-prefix.sh): from process start to the main window shown, the
# median of several starts of each (STARTUP_RUNS, default 7), and the difference. The goal is
# that the editor needs at most 0.5 s more than the empty program. The same figures to the
# window drawn (the program's first wait for input) follow. Runs as the user or as root.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root" || exit 1
dir=build/bench-win32
source scripts/build-owner.sh
build_owner_check startup "$dir" build/wineprefix || exit 1
cmake -S . -B "$dir" -G Ninja -DTESMAR_TARGET=win32 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
      -DCMAKE_BUILD_TYPE=Release >"$dir.configure.log" 2>&1 \
  || { cat "$dir.configure.log"; echo "startup: configure failed"; exit 1; }
cmake --build "$dir" --target ui/main/tesmar.exe startup_bench emptywin >"$dir.build.log" 2>&1 \
  || { tail -40 "$dir.build.log"; echo "startup: build failed"; exit 1; }

source scripts/wine-prefix.sh
xvfb_pid=""
cleanup() {
  wine_prefix_release
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
exec 3>"$dir.startup.display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$dir.startup.xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [[ -s $dir.startup.display ]] && break; sleep 0.1; done
[[ -s $dir.startup.display ]] || { echo "startup: Xvfb did not start"; exit 1; }
DISPLAY=":$(head -n1 "$dir.startup.display")"
export DISPLAY
wine_prefix_take startup || exit 1
wineboot >/dev/null 2>&1 </dev/null
win() { winepath -w "$root/$1" 2>/dev/null; }
wine "$dir/bench/startup_bench.exe" "${STARTUP_RUNS:-7}" "$(win "$dir/ui/main/tesmar.exe")" "K: Drav - The Editor" \
     "$(win "$dir/bench/emptywin.exe")" "Empty window" </dev/null 2>/dev/null
