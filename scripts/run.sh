#!/usr/bin/env bash
# Starts the editor: builds the win32 build when it is missing or out of date, then runs
# build/win32/ui/main/tesmar.exe under Wine on the user's display and hands back its exit code.
#
#   bash scripts/run.sh [arguments for the editor]
#
# Runs as the user; nothing here needs root. When the tools are missing it says to run the
# set-up (the one step that needs root) and stops. The editor gets a Wine prefix of its own,
# made once under the user's data folder: ${XDG_DATA_HOME:-~/.local/share}/tesmar/wineprefix.
# Every failure before the editor starts is reported in one plain line and exits 1.
set -uo pipefail
start_dir=$PWD
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
exe=build/win32/ui/main/tesmar.exe
me=$(id -un)

fail() {
  echo "run: $*" >&2
  exit 1
}

if [[ $(id -u) -eq 0 && -n ${SUDO_USER:-} && $SUDO_USER != root ]]; then
  echo "run: note: this needs no sudo; run 'bash scripts/run.sh' as yourself" >&2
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
[[ -n ${XDG_DATA_HOME:-} || -n ${HOME:-} ]] \
  || fail "neither XDG_DATA_HOME nor HOME is set: there is no data folder for the Wine prefix"

# build/ must be this user's to write: an earlier run as root (sudo) leaves it to root.
mkdir -p build 2>/dev/null \
  || fail "cannot make $root/build as $me: the checkout is not yours to write"
bad=""
if [[ $(id -u) -ne 0 ]]; then
  bad=$(find build -maxdepth 1 ! -user "$(id -u)" -print -quit 2>/dev/null)
  [[ -z $bad && -e build/win32 ]] \
    && bad=$(find build/win32 ! -user "$(id -u)" -print -quit 2>/dev/null)
fi
if [[ -n $bad ]]; then
  su="sudo "; command -v sudo >/dev/null 2>&1 || su="as root: "
  echo "run: $root/$bad belongs to $(stat -c %U "$bad"), so $me cannot write build/." >&2
  fail "make it yours (${su}chown -R $me '$root/build') or remove it (${su}rm -rf '$root/build')"
fi

# The build shares build/win32 with scripts/test.sh: wait while a test run holds its lock.
{ exec 9>build/.test.lock; } 2>/dev/null || fail "cannot open the lock file $root/build/.test.lock"
flock -n -E 200 9
lock=$?
if [[ $lock -eq 200 ]]; then
  echo "run: a test run in this checkout is using build/; waiting for it to end" >&2
  flock 9
  lock=$?
fi
[[ $lock -eq 0 ]] || fail "cannot lock $root/build/.test.lock"

log=build/win32.configure.log
if [[ ! -f build/win32/build.ninja ]]; then
  echo "run: setting up the win32 build in build/win32"
  cmake -S . -B build/win32 -G Ninja -DTESMAR_TARGET=win32 \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >$log 2>&1 \
    || { cat $log >&2; fail "the win32 build could not be set up ($log)"; }
fi
# Brings the build files up to date with the sources first, so the question below is asked of
# the sources as they are now.
ninja -C build/win32 build.ninja >$log 2>&1 \
  || { cat $log >&2; fail "the win32 build could not be set up ($log)"; }
# The editor and the files it finds beside itself (the episodes' sprite images, the samples).
if ! ninja -C build/win32 -t query ui/main/tesmar.exe >/dev/null 2>&1; then
  fail "the editor is not built yet: this version of the sources has no program $exe"
fi
echo "run: building the editor (build/win32)"
cmake --build build/win32 --target ui/main/tesmar.exe tesmar_samples \
  || fail "the editor's build failed"
[[ -f $exe ]] || fail "the editor is not built yet: the build made no $exe"
exec 9>&-

prefix="${XDG_DATA_HOME:-$HOME/.local/share}/tesmar/wineprefix"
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

cd "$start_dir" || cd /
exec wine "$root/$exe" "$@"
