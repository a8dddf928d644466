#!/usr/bin/env bash
# Random runs through the whole editor for as long as asked, each on a new seed:
#
#   bash scripts/soak.sh [MINUTES] [SEED] [STEPS]
#
# MINUTES (default 10) of runs of STEPS steps (default 1000), seeds counting up from SEED
# (default: one drawn from the clock). MINUTES 0 runs the one seed: a failing run's replay. Each
# run prints its seed and steps; a failure prints the step and the steps that led there, and the
# soak goes on with the next seed. The last line sums it up; the exit status is 1 when a run
# failed.
#
# SOAK_GOON=1 lets a run go on past a broken rule, reporting each kind once (a crash still ends
# it). It builds the main window's tests into build/soak-win32 (SOAK_BUILD=folder uses another
# win32 build) and runs them on a private Xvfb in the scripts' shared Wine prefix
# (build/wineprefix, one script at a time), as scripts/devtest.sh does. SOAK_NAME=x runs a soak
# beside others: its folders, and a Wine prefix of its own (build/x-wine, about 600 MB), are
# kept apart under that name.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
minutes=${1:-10}
seed=${2:-$(( $(date +%s) % 1000000 * 7 + 1000 ))}
steps=${3:-1000}
[[ $minutes =~ ^[0-9]+$ && $seed =~ ^[0-9]+$ && $steps =~ ^[0-9]+$ ]] \
  || { echo "usage: soak.sh [MINUTES] [SEED] [STEPS]"; exit 2; }
jobs=${SOAK_JOBS:-5}
name=${SOAK_NAME:-soak}
[[ $name =~ ^[A-Za-z0-9_.-]+$ ]] || { echo "soak: SOAK_NAME may hold letters, digits, '.', '_' and '-' only"; exit 2; }
dir=${SOAK_BUILD:-build/$name-win32}
prefix=build/wineprefix
[[ -n ${SOAK_NAME:-} ]] && prefix=build/$name-wine
source scripts/build-owner.sh
build_owner_check soak "$dir" "$prefix" "build/$name-run" || exit 1

if [[ -z ${SOAK_BUILD:-} ]]; then
  mkdir -p "$dir"
  cmake -S . -B "$dir" -G Ninja -DTESMAR_TARGET=win32 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; echo "soak: configure failed"; exit 1; }
  cmake --build "$dir" -j "$jobs" --target ui_main_tests keepalive >"$dir.build.log" 2>&1 \
    || { tail -40 "$dir.build.log"; echo "soak: build failed"; exit 1; }
fi
exe="$dir/tests/ui/main/ui_main_tests.exe"
[[ -f $exe ]] || { echo "soak: $exe is missing"; exit 1; }

xvfb_pid="" keepalive_pid=""
if [[ -n ${SOAK_NAME:-} ]]; then
  export WINEPREFIX="$root/$prefix"
  export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  release() { wineserver -k 2>/dev/null; }
else
  source scripts/wine-prefix.sh
  release() { wine_prefix_release; }
fi
cleanup() {
  [[ -n $keepalive_pid ]] && kill "$keepalive_pid" 2>/dev/null
  release
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
display_file="$root/build/$name.display"
exec 3>"$display_file"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$root/build/$name.xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [[ -s $display_file ]] && break; sleep 0.1; done
[[ -s $display_file ]] || { echo "soak: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$display_file")"
if [[ -z ${SOAK_NAME:-} ]]; then
  wine_prefix_take soak || exit 1
elif [[ ! -f $WINEPREFIX/system.reg ]]; then
  wineboot -i >"$root/build/$name.wineboot.log" 2>&1 || { echo "soak: wineboot failed"; exit 1; }
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
fi
wineboot >/dev/null 2>&1 </dev/null
if [[ -f $dir/tests/keepalive.exe ]]; then
  wine "$dir/tests/keepalive.exe" >/dev/null 2>&1 </dev/null &
  keepalive_pid=$!
fi

work="$root/build/$name-run"
mkdir -p "$work"
cd "$work"
end=$(( $(date +%s) + minutes * 60 ))
runs=0 failed=0 total=0 failures=()
while :; do
  log="$work/seed-$seed.log"
  env TESMAR_RANDOMRUN_SEED=$seed TESMAR_RANDOMRUN_STEPS=$steps TESMAR_RANDOMRUN_SECONDS=0 TESMAR_RANDOMRUN_TRACE=1 \
    ${SOAK_GOON:+TESMAR_RANDOMRUN_GOON=1} \
    timeout 600 wine "$root/$exe" --gtest_filter=RandomRun.Soak >"$log" 2>&1 </dev/null
  rc=$?
  runs=$((runs + 1))
  ran=$(sed -n "s/^seed $seed: \([0-9]*\) steps.*/\1/p" "$log" | tail -1)
  total=$((total + ${ran:-0}))
  if [[ $rc -eq 0 ]] && grep -q "^\[  PASSED  \]" "$log"; then
    echo "seed $seed: ${ran:-?} steps, passed"
    rm -f "$log"
  else
    failed=$((failed + 1))
    failures+=("$seed")
    echo "seed $seed: FAILED (exit $rc), log kept in $log"
    # A run that hung or crashed: the last actions it took.
    if ! grep -q "random run failed" "$log"; then
      grep "^    \[" "$log" | tail -15
    fi
    # The failure, the last steps before it and the replay.
    grep -m1 "random run failed\|checked heap:" "$log"
    sed -n '/<- here/{x;p;x;p;q};H' "$log" | tail -25
    grep -m1 "^replay:" "$log"
  fi
  [[ $minutes -eq 0 || $(date +%s) -ge $end ]] && break
  seed=$((seed + 1))
done
echo "soak: $runs runs, $total steps, $failed failed${failures:+ (seeds ${failures[*]})}"
[[ $failed -eq 0 ]]
