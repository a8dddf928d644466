#!/usr/bin/env bash
# The whole test run: set-up, the native, win32 and dos builds, a virtual X server and a fresh
# Wine prefix, every ctest folder, and one summary line. Exits non-zero when a build failed, a
# folder ran no test, or a test failed. Everything it starts is stopped again on exit.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 4)

folders=(native win32)
[[ -f patchloader/CMakeLists.txt ]] && folders+=(dos)

# build/ must be this user's to write, and a run as root must not leave root's files in another
# user's checkout: checked before anything is written (the set-up writes nothing here).
source scripts/build-owner.sh
build_owner_check test "${folders[@]/#/build/}" build/wineprefix 2>&1 || exit 1
bash scripts/setup.sh || { echo "test: set-up failed"; exit 1; }

build_folder() {
  local f=$1 extra=()
  [[ $f == win32 ]] && extra=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake")
  cmake -S . -B "build/$f" -G Ninja -DTESMAR_TARGET="$f" "${extra[@]}" >"build/$f.configure.log" 2>&1 \
    || { cat "build/$f.configure.log"; return 1; }
  cmake --build "build/$f" -j "$jobs"
}

# One run at a time per checkout: runs share build/ and the Wine prefix.
if ! { exec 9>build/.test.lock; } 2>/dev/null; then
  echo "test: cannot open the lock file $root/build/.test.lock"; exit 1
fi
flock -n -E 200 9
lock=$?
if [[ $lock -eq 200 ]]; then
  echo "test: another test run in this checkout holds build/.test.lock; waiting for it to end"
  flock 9
  lock=$?
fi
[[ $lock -eq 0 ]] || { echo "test: cannot lock $root/build/.test.lock"; exit 1; }
# Tells scripts/run.sh, started by a test, that this run holds the lock: it must not wait for it.
export TESMAR_LOCK_HELD="$root/build/.test.lock"
status=0
for f in "${folders[@]}"; do
  echo "== build $f"
  build_folder "$f" || { echo "test: build $f failed"; status=1; }
done
if [[ $status -ne 0 ]]; then
  echo "0 passed, 0 failed (a build failed)"
  exit 1
fi

xvfb_pid=""
keepalive_pid=""
source scripts/wine-prefix.sh
cleanup() {
  [[ -n $keepalive_pid ]] && kill "$keepalive_pid" 2>/dev/null
  wine_prefix_release
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

# A virtual X server of our own; -displayfd tells which display it took.
exec 3>"build/xvfb.display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >build/xvfb.log 2>&1 9>&- &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [[ -s build/xvfb.display ]] && break; sleep 0.1; done
[[ -s build/xvfb.display ]] || { echo "test: Xvfb did not start"; cat build/xvfb.log; exit 1; }
export DISPLAY=":$(head -n1 build/xvfb.display)"

# The shared Wine prefix, made fresh for every run. Its lock stays with its wineserver and out of
# the tests (some start prefixes of their own, whose servers must not hold it).
wine_prefix_take test --fresh 2>&1 || exit 1
# One hidden program kept running spares every test process Wine's start of its desktop.
if [[ -f build/win32/tests/keepalive.exe ]]; then
  wine build/win32/tests/keepalive.exe >/dev/null 2>&1 9>&- &
  keepalive_pid=$!
fi

passed=0
failed=0
for f in "${folders[@]}"; do
  echo "== test $f"
  log="build/$f.ctest.log"
  ctest --test-dir "build/$f" --output-on-failure --no-tests=error --timeout 300 -j "$jobs" 2>&1 8>&- 9>&- | tee "$log"
  rc=${PIPESTATUS[0]}
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n1)
  if [[ -n $line ]]; then
    nfail=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
    ntotal=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")
    passed=$((passed + ntotal - nfail))
    failed=$((failed + nfail))
  else
    echo "test: folder $f ran no test"
    status=1
  fi
  [[ $rc -ne 0 ]] && status=1
done

[[ $failed -ne 0 ]] && status=1
echo "$passed passed, $failed failed"
exit $status
