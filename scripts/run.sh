#!/usr/bin/env bash
# Starts the editor: builds the win32 build when it is missing or out of date, then runs
# build/win32/ui/main/tesmar.exe under Wine on the user's display and hands back its exit code.
#
#   bash scripts/run.sh
#
# Runs as the user; nothing here needs root, and as root in another user's checkout it refuses.
# When the tools are missing it says to run the set-up (the one step that needs root) and stops;
# when no X server answers on DISPLAY it says so. The editor gets a Wine prefix of its own, made
# once under the user's data folder: ${XDG_DATA_HOME:-~/.local/share}/tesmar/wineprefix. Every
# failure before the editor starts is reported in one plain line and exits 1. When Wine could not
# start the editor (it ended without its window ever showing) that is said too, with Wine's code
# or, where Wine gave 0, with 1.
#
# For other scripts and the tests (a user needs none of these):
#   TESMAR_BUILD=DIR      the win32 build folder to use instead of build/win32 (a relative DIR is
#                         taken from the current folder); made when it is missing.
#   TESMAR_NO_BUILD=1     builds nothing: starts the folder's editor as it stands, and fails when
#                         it is not there. For a caller that built the folder and is using it (a
#                         test run), where a build from here could race its own steps.
#   TESMAR_LOCK_HELD=FILE the caller holds the lock FILE already (scripts/test.sh exports it);
#                         when FILE is this checkout's build/.test.lock, this script does not wait
#                         for it. Only build/win32 is under that lock.
set -uo pipefail
start_dir=$PWD
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root" || exit 1
me=$(id -un)

fail() {
  echo "run: $*" >&2
  exit 1
}

# The build folder: relative to the checkout when it lies inside it, so that messages read as
# before; build/win32 unless the caller names another.
build=build/win32
if [[ -n ${TESMAR_BUILD:-} ]]; then
  real_root=$(realpath -- "$root")
  build=$(cd "$start_dir" && realpath -m -- "$TESMAR_BUILD") \
    || fail "cannot read the build folder '$TESMAR_BUILD' (TESMAR_BUILD)"
  [[ $build == "$real_root"/* ]] && build=${build#"$real_root"/}
fi
full() { if [[ $1 == /* ]]; then echo "$1"; else echo "$root/$1"; fi; }
exe=$build/ui/main/tesmar.exe

if [[ $# -ne 0 ]]; then
  echo "usage: bash scripts/run.sh (the editor takes no arguments: open files from its File menu)" >&2
  exit 2
fi

# build/ must be this user's to write: an earlier run as root (sudo) leaves it to root. Only
# build/win32 needs build/ itself (its lock file and its set-up log live there).
shared=0
[[ $build == build/win32 ]] && shared=1
source scripts/build-owner.sh
if [[ $shared -eq 1 ]]; then
  build_owner_check run "$build" || exit 1
else
  build_owner_check run --only "$build" || exit 1
fi

if ! missing=$(bash scripts/setup.sh --check 2>&1); then
  echo "run: the tools to build and run the editor are not all installed ($missing)." >&2
  if [[ $(id -u) -eq 0 ]]; then
    echo "run: install them once with: bash scripts/setup.sh" >&2
  else
    echo "run: install them once with: sudo bash scripts/setup.sh" >&2
    echo "run: (without sudo, as root: su -c 'bash $root/scripts/setup.sh')" >&2
  fi
  exit 1
fi

[[ -n ${DISPLAY:-} ]] \
  || fail "no display to show the editor on (DISPLAY is not set): start it from a desktop session"
# Wine itself would end at once and quietly (its own hint is one of the messages turned off).
xdotool getdisplaygeometry >/dev/null 2>&1 \
  || fail "no X server answers on the display DISPLAY=$DISPLAY names, so the editor cannot show:" \
          "start it from a desktop session, or set DISPLAY to a running one"
[[ -n ${XDG_DATA_HOME:-} || -n ${HOME:-} ]] \
  || fail "neither XDG_DATA_HOME nor HOME is set: there is no data folder for the Wine prefix"

# The build shares build/win32 with scripts/test.sh: wait while a test run holds its lock,
# unless the caller is that test run (it holds the lock while its tests start this script).
lock_file=$root/build/.test.lock
held=0
[[ $shared -eq 1 && -n ${TESMAR_LOCK_HELD:-} \
   && $(realpath -m -- "$TESMAR_LOCK_HELD") == "$(realpath -m -- "$lock_file")" ]] && held=1
if [[ $shared -eq 1 && $held -eq 0 ]]; then
  { exec 9>"$lock_file"; } 2>/dev/null || fail "cannot open the lock file $lock_file"
  flock -n -E 200 9
  lock=$?
  if [[ $lock -eq 200 ]]; then
    echo "run: a test run in this checkout is using build/; waiting for it to end" >&2
    flock 9
    lock=$?
  fi
  [[ $lock -eq 0 ]] || fail "cannot lock $lock_file"
fi

if [[ -n ${TESMAR_NO_BUILD:-} ]]; then
  [[ -f $exe ]] || fail "the editor is not built in $build (TESMAR_NO_BUILD is set): there is no $exe"
else
  log=$build.configure.log
  if [[ ! -f $build/build.ninja ]]; then
    echo "run: setting up the win32 build in $build"
    mkdir -p "$(dirname "$build")" 2>/dev/null || fail "cannot make $(full "$(dirname "$build")")"
    cmake -S . -B "$build" -G Ninja -DTESMAR_TARGET=win32 \
          -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >"$log" 2>&1 \
      || { cat "$log" >&2; fail "the win32 build could not be set up ($log)"; }
  fi
  # Brings the build files up to date with the sources first, so the question below is asked of
  # the sources as they are now.
  ninja -C "$build" build.ninja >"$log" 2>&1 \
    || { cat "$log" >&2; fail "the win32 build could not be set up ($log)"; }
  # The editor and the files it finds beside itself (the episodes' sprite images, the samples).
  if ! ninja -C "$build" -t query ui/main/tesmar.exe >/dev/null 2>&1; then
    fail "the editor is not built yet: this version of the sources has no program $exe"
  fi
  echo "run: building the editor ($build)"
  cmake --build "$build" --target ui/main/tesmar.exe tesmar_samples \
    || fail "the editor's build failed"
  [[ -f $exe ]] || fail "the editor is not built yet: the build made no $exe"
fi
[[ $shared -eq 1 && $held -eq 0 ]] && exec 9>&-

prefix="${XDG_DATA_HOME:-$HOME/.local/share}/tesmar/wineprefix"
user_debug=${WINEDEBUG:-}
export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko: the editor needs neither, and Wine would offer to download them.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [[ -e $prefix && ! -O $prefix ]]; then
  fail "the Wine prefix $prefix belongs to $(stat -c %U "$prefix"), not to $me:" \
       "remove it and run again"
fi
# Made once; the mark is written last, so a prefix whose making was cut short is made again.
ready=$prefix/.tesmar-ready
if [[ ! -f $ready ]]; then
  echo "run: making the editor's Wine prefix $prefix (once, about half a minute)"
  mkdir -p "$(dirname "$prefix")" || fail "cannot make $(dirname "$prefix")"
  log="$(dirname "$prefix")/wineboot.log"
  if ! wineboot -i >"$log" 2>&1 </dev/null; then
    rm -rf "$prefix"
    fail "Wine could not make its prefix (see $log)"
  fi
  # A crash ends the editor with its exit code instead of opening Wine's crash dialog. The test
  # runs' other setting (X11 Driver "Managed" = N) is for a display without a window manager.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
       >>"$log" 2>&1 </dev/null || fail "Wine could not write its registry (see $log)"
  # The registry reaches the disk when the prefix's wineserver ends.
  wineserver -w
  touch "$ready" || fail "cannot write $ready"
fi

# Whether the editor started at all shows only on the display: Wine ends with code 0 when it
# cannot open a window, and with codes of its own when it cannot load the program. So its main
# window is looked for while it runs, and a normal close shows in the settings it writes beside
# itself (a window shown and closed between two looks). Wine's messages go to a log, shown when
# the editor did not start (with Wine's diagnostics for users, unless WINEDEBUG says otherwise).
program=$(full "$exe")
ini=$(dirname "$program")/tesmar.ini
ini_before=$(stat -c %y "$ini" 2>/dev/null)
log="$(dirname "$prefix")/editor.log"
cd "$start_dir" || cd /
WINEDEBUG=${user_debug:--all,err+winediag} wine "$program" </dev/null 2>"$log" &
pid=$!
# A job started so ignores the terminal's Ctrl+C: pass an interrupt on.
trap 'kill "$pid" 2>/dev/null; exit 130' INT TERM HUP
shown=0
while kill -0 "$pid" 2>/dev/null; do
  if xdotool search --all --pid "$pid" --name "^K: Drav - The Editor" >/dev/null 2>&1; then
    shown=1
    break
  fi
  sleep 0.1
done
wait "$pid"
code=$?
[[ $shown -eq 0 && -f $ini && $(stat -c %y "$ini" 2>/dev/null) != "$ini_before" ]] && shown=1
if [[ $shown -eq 0 ]]; then
  tail -n 5 "$log" >&2
  echo "run: Wine could not start the editor: Wine ended with code $code and no window showed" \
       "(Wine's messages: $log)" >&2
  [[ $code -ne 0 ]] && exit "$code"
  exit 1
fi
exit "$code"
