#!/usr/bin/env bash
# scripts/run.sh as a user starts it, on the test run's screen: with a data folder of its own it
# must make its Wine prefix, start the build's editor, and end with the editor's exit code 0
# once the editor's window is closed with WM_CLOSE; the editor must have written tesmar.ini
# beside itself. Then, in the same prefix, a program Wine cannot start must end run.sh with a
# non-zero code and its message.
#
#   bash runsh_test.sh SOURCE_DIR BUILD_DIR CLOSEWINDOW_EXE
#
# The build folder is the test's own, already built and possibly in use by other tests, so
# run.sh builds nothing (TESMAR_NO_BUILD). Under scripts/test.sh it inherits TESMAR_LOCK_HELD
# and so does not wait for the lock the run holds. A tesmar.ini already beside the editor (the
# user's settings when this is build/win32) is put aside and back. Everything it starts is
# stopped, and its folder removed, on every way out. Exits 0 when every check passed.
set -uo pipefail
root=${1:?usage: runsh_test.sh SOURCE_DIR BUILD_DIR CLOSEWINDOW_EXE}
build=${2:?usage: runsh_test.sh SOURCE_DIR BUILD_DIR CLOSEWINDOW_EXE}
helper=${3:?usage: runsh_test.sh SOURCE_DIR BUILD_DIR CLOSEWINDOW_EXE}
# The main window's caption before a project is open, as its form resource sets it: with a
# trailing space (the caption refresh writes it without one once a project exists).
caption="K: Drav - The Editor "
work=$build/tests/scripts/runsh-home
prefix=$work/data/tesmar/wineprefix
ini=$build/ui/main/tesmar.ini
saved=$build/ui/main/tesmar.ini.runsh-saved
run_pid=""
ini_ours=0
logs=0

fail() {
  echo "runsh_test: $*"
  [[ $logs -eq 1 ]] && for log in "$work/run.log" "$work/closewindow.log"; do
    [[ -s $log ]] && { echo "--- $log"; cat "$log"; }
  done
  exit 1
}

cleanup() {
  [[ -n $run_pid ]] && kill "$run_pid" 2>/dev/null
  [[ -d $prefix ]] && WINEPREFIX=$prefix wineserver -k 2>/dev/null
  wait 2>/dev/null
  if [[ $ini_ours -eq 1 ]]; then
    rm -f "$ini"
    if [[ -f $saved ]]; then
      mv -f "$saved" "$ini" || echo "runsh_test: cannot put the settings back: they are in $saved"
    fi
  fi
  rm -rf "$work"
}

[[ -n ${DISPLAY:-} ]] || fail "DISPLAY is not set: run under scripts/test.sh or scripts/devtest.sh"
[[ -f $build/ui/main/tesmar.exe ]] || fail "the editor is not built in $build"
# A run cut short before its clean-up (ctest's timeout kills it) left the settings aside, and
# perhaps its editor running.
[[ -f $saved ]] && { mv -f "$saved" "$ini" || fail "cannot put back $saved"; }
[[ -d $prefix ]] && WINEPREFIX=$prefix wineserver -k 2>/dev/null
trap cleanup EXIT
if [[ -f $ini ]]; then
  mv "$ini" "$saved" || fail "cannot put $ini aside"
fi
ini_ours=1
{ rm -rf "$work" && mkdir -p "$work"; } || fail "cannot make $work"
logs=1

start=$SECONDS
# Bounded below ctest's timeout, so that the clean-up above always runs.
XDG_DATA_HOME=$work/data TESMAR_BUILD=$build TESMAR_NO_BUILD=1 \
  timeout -k 5 240 bash "$root/scripts/run.sh" </dev/null >"$work/run.log" 2>&1 &
run_pid=$!

# The helper may start in the prefix only once run.sh has made it: Wine would otherwise make
# the prefix itself, beside run.sh's wineboot.
for _ in $(seq 1800); do
  [[ -f $prefix/.tesmar-ready ]] && break
  kill -0 "$run_pid" 2>/dev/null || break
  sleep 0.1
done
[[ -f $prefix/.tesmar-ready ]] || fail "run.sh made no Wine prefix with its ready mark in $prefix"
grep -q "making the editor's Wine prefix" "$work/run.log" || fail "run.sh did not say it made its prefix"
echo "runsh_test: the prefix was made in $((SECONDS - start)) s"

WINEPREFIX=$prefix wine "$helper" "$caption" 60 </dev/null >"$work/closewindow.log" 2>&1 \
  || fail "the editor's window \"$caption\" was not found and closed"
wait "$run_pid"
code=$?
run_pid=""
[[ $code -eq 124 || $code -eq 137 ]] && fail "run.sh did not end within its time"
[[ $code -eq 0 ]] || fail "run.sh ended with code $code"
echo "runsh_test: run.sh ended with code 0 after $((SECONDS - start)) s"

# The settings the editor writes on every close, with their defaults.
[[ -f $ini ]] || fail "the editor wrote no $ini"
tr -d '\r' <"$ini" | grep -qx 'Fade layers=1' || fail "$ini lacks the editor's settings: $(cat "$ini")"

# A program Wine cannot start, in the prefix made above: run.sh must say so and fail, where it
# used to hand back Wine's code as the editor's.
broken=$work/broken
mkdir -p "$broken/ui/main" && echo "not a program" >"$broken/ui/main/tesmar.exe" \
  || fail "cannot make $broken"
XDG_DATA_HOME=$work/data TESMAR_BUILD=$broken TESMAR_NO_BUILD=1 \
  timeout -k 5 60 bash "$root/scripts/run.sh" </dev/null >"$work/run.log" 2>&1
code=$?
[[ $code -ne 0 && $code -ne 124 ]] || fail "run.sh ended with $code for a program Wine cannot start"
grep -q "run: Wine could not start the editor" "$work/run.log" \
  || fail "run.sh did not say that Wine could not start the editor"
echo "runsh_test: a program Wine cannot start ended run.sh with code $code"
echo "runsh_test: passed"
