#!/usr/bin/env bash
# The package for Windows users, as a user gets it: scripts/package.sh makes the zip, which must
# hold exactly the files that ship (none of the tests or the build tree); unzipped into an empty
# folder away from the checkout, its tesmar.exe must start in a fresh Wine prefix, show its main
# window, make a new project from the packaged sample tile image (File, "New...", the dialog
# filled) and save it (Ctrl+S and a name typed into the save dialog), then close with code 0.
#
#   bash package_test.sh make SOURCE_DIR                      the zip and what it holds
#   bash package_test.sh run SOURCE_DIR FILLNEW_EXE WINDOW_EXE  the editor from the zip made so
#
# Two steps, so that the build runs beside other tests while only the second holds the screen.
# FILLNEW_EXE fills the new-project dialog; WINDOW_EXE (tools/makesample_window) waits for a
# window by its caption and closes it. The second step runs on the test run's screen (DISPLAY).
# Everything it starts is stopped, and its folder removed, on every way out. Exits 0 when every
# check passed.
set -uo pipefail
usage="usage: package_test.sh make SOURCE_DIR | run SOURCE_DIR FILLNEW_EXE WINDOW_EXE"
step=${1:?$usage}
root=${2:?$usage}
if [[ $step == run ]]; then
  fillnew=${3:?$usage}
  window=${4:?$usage}
elif [[ $step != make ]]; then
  echo "$usage"
  exit 2
fi
caption="K: Drav - The Editor"
editor_pid=""
work=$(mktemp -d) || exit 1
prefix=$work/wineprefix

fail() {
  echo "package_test: $*"
  for log in "$work/package.log" "$work/editor.log" "$work/window.log"; do
    [[ -s $log ]] && { echo "--- $log"; tail -n 30 "$log"; }
  done
  exit 1
}
cleanup() {
  [[ -n $editor_pid ]] && kill "$editor_pid" 2>/dev/null
  [[ -d $prefix ]] && WINEPREFIX=$prefix wineserver -k 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
start=$SECONDS
version=$(sed -n 's/.*lbVer->SetCaption("\([^"]*\)").*/\1/p' "$root/ui/main/editors.cpp" | head -n1)
zip_file=$root/build/tesmar-${version// /}-win32.zip
pkg=$work/tesmar

# The zip as package.sh makes it, and exactly what ships in it.
make_package() {
  bash "$root/scripts/package.sh" </dev/null >"$work/package.log" 2>&1 || fail "scripts/package.sh failed"
  [[ $(tail -n1 "$work/package.log") == "$zip_file" && -f $zip_file ]] \
    || fail "the package is not build/tesmar-${version// /}-win32.zip: $(tail -n1 "$work/package.log")"
  echo "package_test: packaged in $((SECONDS - start)) s"

  # Nothing of the tests or the build tree beside what ships.
  expected="Keen4/sprites.png
Keen5/sprites.png
Keen6/sprites.png
PLODER4.EXE
PLODER5.EXE
PLODER6.EXE
README.TXT
samples/tiles.png
tesmar.exe"
  names=$(unzip -Z1 "$zip_file" | LC_ALL=C sort)
  [[ $names == "$expected" ]] || fail "the zip holds other files than those that ship:"$'\n'"$names"
  mkdir "$pkg" && unzip -q "$zip_file" -d "$pkg" || fail "cannot unzip the package"
  for f in Keen4/sprites.png Keen5/sprites.png Keen6/sprites.png tiles.png; do
    in=$f
    [[ $f == tiles.png ]] && in=samples/tiles.png
    cmp -s "$root/resources/samples/$f" "$pkg/$in" || fail "$in is not the sample image resources/samples/$f"
  done
  for f in tesmar.exe PLODER4.EXE PLODER5.EXE PLODER6.EXE; do
    [[ $(head -c2 "$pkg/$f") == MZ ]] || fail "$f is no program"
  done
  # A release build: no test framework, and no names of the build tree (debug information).
  grep -aqi 'googletest\|gtest_\|testing::' "$pkg/tesmar.exe" && fail "tesmar.exe holds test code"
  grep -aqF "$root/" "$pkg/tesmar.exe" && fail "tesmar.exe names files of the build tree"
  readme=$pkg/README.TXT
  [[ $(grep -c $'\r$' "$readme") -eq $(wc -l <"$readme") ]] || fail "README.TXT has lines without Windows line ends"
  for word in tesmar.exe PLODER4 DOSBox "$version"; do
    grep -qF "$word" "$readme" || fail "README.TXT does not mention $word"
  done
  grep -qiE 'bash|sudo|apt-get|wine|linux|\.sh\b|scripts/' "$readme" && fail "README.TXT holds Linux steps"
}

if [[ $step == make ]]; then
  make_package
  echo "package_test: the zip holds what ships"
  exit 0
fi

[[ -n ${DISPLAY:-} ]] || fail "DISPLAY is not set: run under scripts/test.sh or scripts/devtest.sh"
[[ -f $zip_file ]] || fail "there is no package $zip_file (the make step makes it)"
mkdir "$pkg" && unzip -q "$zip_file" -d "$pkg" || fail "cannot unzip the package"

# The editor from the unzipped folder, in a fresh prefix.
export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >"$work/wineboot.log" 2>&1 </dev/null || fail "wineboot failed"
# No window manager on the test screen: Wine must not wait for one (as in the test run's prefix).
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null \
  && wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 </dev/null \
  || fail "cannot write the prefix's registry"
echo "package_test: the prefix was made after $((SECONDS - start)) s"
win() { winepath -w "$1" 2>/dev/null; }
helper() { wine "$@" </dev/null >>"$work/window.log" 2>&1; }

(cd "$pkg" && exec wine ./tesmar.exe </dev/null >"$work/editor.log" 2>&1) &
editor_pid=$!
helper "$window" wait "$caption" 60 || fail "the editor's main window did not show"
keys() {  # keys KEY: pressed in the editor's window, as a user would
  local w="" _
  # The X window may map a moment after Wine calls the window visible.
  for _ in $(seq 100); do
    w=$(xdotool search --all --onlyvisible --pid "$editor_pid" --name "^$caption" 2>/dev/null | head -n1)
    [[ -n $w ]] && break
    sleep 0.1
  done
  [[ -n $w ]] || fail "cannot find the editor's X window"
  xdotool windowfocus --sync "$w" 2>/dev/null
  sleep 0.3
  xdotool key "$1" || fail "cannot press $1"
}

keys ctrl+n
helper "$fillnew" First "$(win "$pkg/samples/tiles.png")" 30 || fail "cannot fill the new-project dialog"
helper "$window" wait "$caption -  [First]" 30 || fail "the editor made no project titled First"

mkdir "$work/saved" || fail "cannot make $work/saved"
keys ctrl+s
dialog=$(timeout 30 xdotool search --sync --onlyvisible --name '^Save As$' 2>/dev/null | head -n1)
[[ -n $dialog ]] || fail "Ctrl+S on a new project opened no save dialog"
sleep 0.5
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool type --delay 15 "$(win "$work/saved/first.kdp")" && xdotool key Return \
  || fail "cannot type into the save dialog"
helper "$window" wait "$caption - first.kdp [First]" 30 || fail "the editor did not save the project as first.kdp"
[[ -s $work/saved/first.kdp ]] || fail "there is no saved project $work/saved/first.kdp"

helper "$window" close "$caption" || fail "cannot close the editor"
for _ in $(seq 150); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$editor_pid" 2>/dev/null && fail "the editor did not end after WM_CLOSE"
wait "$editor_pid"
code=$?
editor_pid=""
[[ $code -eq 0 ]] || fail "the editor ended with code $code"
echo "package_test: passed after $((SECONDS - start)) s"
