#!/usr/bin/env bash
# A developer's partial test run: builds one build into a folder of its own and runs ctest
# there, so several people (or several changes) can build and test one checkout side by side
# without touching build/native, build/win32 or build/dos.
#
#   bash scripts/devtest.sh NAME native|win32|dos [ctest arguments...]
#
# The build goes to build/dev-NAME-TARGET. For win32 it starts a private Xvfb, takes the shared
# Wine prefix build/wineprefix (scripts/wine-prefix.sh: made when missing, one script at a time)
# and starts the keep-alive program, and stops them again on exit. Extra arguments go to ctest (for example -R gui_tests or -L display);
# DEVTEST_TARGETS="t1 t2" builds only those targets, DEVTEST_JOBS=n sets the build's jobs.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
usage() {
  echo "usage: bash scripts/devtest.sh NAME native|win32|dos [ctest arguments...]" >&2
  echo "  builds into build/dev-NAME-TARGET and runs ctest there; for example:" >&2
  echo "  DEVTEST_JOBS=5 bash scripts/devtest.sh mine win32 -R ui_main_tests" >&2
  exit 2
}
[[ $# -ge 2 && $1 =~ ^[A-Za-z0-9_.-]+$ && $2 =~ ^(native|win32|dos)$ ]] || usage
name=$1
target=$2
shift 2
jobs=${DEVTEST_JOBS:-$(nproc 2>/dev/null || echo 4)}
dir="build/dev-$name-$target"
source scripts/build-owner.sh
build_owner_check devtest "$dir" build/wineprefix || exit 1

extra=()
[[ $target == win32 ]] && extra=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake")
cmake -S . -B "$dir" -G Ninja -DTESMAR_TARGET="$target" "${extra[@]}" >"$dir.configure.log" 2>&1 \
  || { cat "$dir.configure.log"; echo "devtest: configure failed"; exit 1; }
# DEVTEST_TARGETS="a b" builds only those targets (and what they need).
targets=()
for t in ${DEVTEST_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$dir" -j "$jobs" "${targets[@]}" || { echo "devtest: build failed"; exit 1; }

xvfb_pid=""
keepalive_pid=""
if [[ $target == win32 ]]; then
  source scripts/wine-prefix.sh
  cleanup() {
    [[ -n $keepalive_pid ]] && kill "$keepalive_pid" 2>/dev/null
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
  [[ -s $dir.display ]] || { echo "devtest: Xvfb did not start"; exit 1; }
  export DISPLAY=":$(head -n1 "$dir.display")"
  wine_prefix_take devtest || exit 1
  # Start the prefix's services now, with their output away from ctest's pipe: a service that
  # a test process starts inherits that pipe, and ctest then waits for it until its timeout.
  wineboot >/dev/null 2>&1 </dev/null
  if [[ -f $dir/tests/keepalive.exe ]]; then
    wine "$dir/tests/keepalive.exe" >/dev/null 2>&1 </dev/null &
    keepalive_pid=$!
  fi
fi

# The Wine prefix's lock stays with its wineserver and out of the tests (some start prefixes of
# their own, whose servers must not hold it).
ctest --test-dir "$dir" --output-on-failure --no-tests=error --timeout 300 -j "$jobs" "$@" 8>&-
