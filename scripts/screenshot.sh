#!/usr/bin/env bash
# Makes the README's screenshot, doc/screenshot.png: the editor with the sample project open, as
# it shows under Wine. Builds the win32 build when needed, writes the sample project
# (tools/makesample.cpp) into build/screenshot/samples/sample.kdp, starts the editor from a copy
# of its folder (so the user's tesmar.ini is not touched) on a private Xvfb screen with the
# scripts' shared Wine prefix (build/wineprefix, scripts/wine-prefix.sh), opens the sample through
# "File > Open..." by typing its name into the real open dialog, photographs the main window,
# closes the editor with WM_CLOSE and stops everything it started.
#
#   bash scripts/screenshot.sh [OUT.png]      (default doc/screenshot.png)
#
# Runs as the user or as root; needs no sudo. SCREENSHOT_BUILD=DIR uses another win32 build
# folder than build/win32 (made if missing). Every failure is reported in one plain line and
# exits 1; the picture is written only when every step worked.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:-$root/doc/screenshot.png}")
cd "$root" || exit 1
build=${SCREENSHOT_BUILD:-build/win32}
stage=build/screenshot
caption="K: Drav - The Editor"
# The window's size on the 1280 x 1024 screen: room for the map view to show the whole level.
width=1180 height=760
convert=/usr/bin/convert

fail() {
  echo "screenshot: $*" >&2
  exit 1
}

for tool in cmake ninja wine wineserver winepath Xvfb xdotool /usr/bin/import $convert; do
  command -v "$tool" >/dev/null 2>&1 \
    || fail "$tool is missing: install the tools once with 'bash scripts/setup.sh' (as root)"
done

# build/ must be this user's to write: an earlier run as root (sudo) leaves it to root.
source scripts/build-owner.sh
build_owner_check screenshot "$build" "$stage" build/wineprefix || exit 1

# The build: build/win32 is shared with scripts/test.sh and scripts/run.sh, so wait for a test
# run's lock there.
if [[ $build == build/win32 ]]; then
  { exec 9>build/.test.lock; } 2>/dev/null || fail "cannot open the lock file $root/build/.test.lock"
  flock -n 9 || { echo "screenshot: a test run is using build/; waiting for it to end" >&2; flock 9; } \
    || fail "cannot lock $root/build/.test.lock"
fi
log=$build.screenshot.log
if [[ ! -f $build/build.ninja ]]; then
  cmake -S . -B "$build" -G Ninja -DTESMAR_TARGET=win32 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
        >"$log" 2>&1 || { tail -30 "$log" >&2; fail "the win32 build could not be set up ($log)"; }
fi
echo "screenshot: building the editor and the sample tools ($build)"
cmake --build "$build" --target ui/main/tesmar.exe tesmar_samples makesample makesample_window >"$log" 2>&1 \
  || { tail -30 "$log" >&2; fail "the build failed ($log)"; }
exec 9>&-

# A copy of the editor's folder: the editor writes tesmar.ini beside itself on every close.
rm -rf "$stage" && mkdir -p "$stage/samples" || fail "cannot make $root/$stage"
cp -r "$build/ui/main/tesmar.exe" "$build/ui/main/Keen4" "$build/ui/main/Keen5" "$build/ui/main/Keen6" "$stage/" \
  && cp "$build/ui/main/samples/tiles.png" "$stage/samples/" || fail "cannot copy the editor into $root/$stage"
# Its settings: every layer at full strength, so that the picture shows the level as drawn.
printf '[Global]\r\nFade layers=0\r\n' >"$stage/tesmar.ini" || fail "cannot write $root/$stage/tesmar.ini"

source scripts/wine-prefix.sh
xvfb_pid="" editor_pid=""
work=$(mktemp -d) || fail "cannot make a scratch folder"
cleanup() {
  [[ -n $editor_pid ]] && kill "$editor_pid" 2>/dev/null
  wine_prefix_release
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

wine_prefix_take screenshot || exit 1
wineboot >/dev/null 2>&1 </dev/null

tools=$build/tools
winpath() { winepath -w "$1" 2>/dev/null; }
sample=$stage/samples/sample.kdp
wine "$tools/makesample.exe" "$(winpath "$stage/samples/tiles.png")" "$(winpath "$stage/Keen4/sprites.png")" \
     "$(winpath "$root/$sample")" </dev/null >"$work/makesample.log" 2>&1 \
  || { cat "$work/makesample.log" >&2; fail "the sample project could not be made"; }
window() { wine "$tools/makesample_window.exe" "$@" </dev/null 2>>"$work/window.log"; }

(cd "$stage" && exec wine ./tesmar.exe </dev/null >/dev/null 2>&1) &
editor_pid=$!
window wait "$caption" 60 >/dev/null || fail "the editor's window did not show within a minute"
window size "$caption" $width $height || fail "cannot size the editor's window"

# File > Open... by its shortcut Ctrl+O, then the name typed into the system's open dialog.
# (Menus under Wine live in their program's memory: another process cannot read them to post
# the item's command, but the keys go the way a user's would.)
editor=$(xdotool search --onlyvisible --name "^$caption" 2>/dev/null | head -n1)
[[ -n $editor ]] || fail "cannot find the editor's X window"
xdotool windowfocus --sync "$editor" 2>/dev/null
sleep 0.3
xdotool key ctrl+o || fail "cannot press Ctrl+O"
dialog=$(xdotool search --sync --onlyvisible --name '^Open$' 2>/dev/null | head -n1)
[[ -n $dialog ]] || fail "the open dialog did not show"
sleep 0.5
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool type --delay 15 "$(winpath "$root/$sample")" && xdotool key Return \
  || fail "cannot type into the open dialog"
window wait "$caption - sample.kdp" 30 >/dev/null || fail "the editor did not open the sample project"
# The views repaint on the timer and when idle; give them a few frames.
sleep 2

import -window root "$work/screen.png" 2>/dev/null || fail "cannot photograph the screen"
source scripts/png-crop.sh
png_crop "$work/screen.png" "${width}x${height}+0+0" "$work/window.png" \
  || fail "cannot cut the window out of the photograph"
# A blank or one-colour window would mean the views showed nothing.
colours=$($convert "$work/window.png" -format %k info:)
[[ $colours -ge 200 ]] || fail "the window shows only $colours colours: the views did not draw"

window close "$caption" || fail "cannot close the editor"
for _ in $(seq 150); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$editor_pid" 2>/dev/null && fail "the editor did not end after WM_CLOSE"
wait "$editor_pid"
code=$?
editor_pid=""
[[ $code -eq 0 ]] || fail "the editor ended with code $code"

mkdir -p "$(dirname "$out")" && cp "$work/window.png" "$out" || fail "cannot write $out"
echo "screenshot: wrote $out (${width} x ${height}, $colours colours)"
