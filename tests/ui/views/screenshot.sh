#!/usr/bin/env bash
# Screenshot test of the map view: what a person would see. Starts the map view program under
# Wine on the test run's display, waits until its view has painted, photographs the whole
# screen with ImageMagick and compares the view's rectangle with the frame the view drew, pixel
# for pixel. Needs DISPLAY and WINEPREFIX (scripts/test.sh and scripts/devtest.sh set both).
set -uo pipefail
demo=$1
dir=$(mktemp -d)
trap 'touch "$dir/done"; [[ -n ${pid:-} ]] && wait "$pid" 2>/dev/null; rm -rf "$dir"' EXIT
wine "$demo" --shot "$(winepath -w "$dir")" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 600); do
  [[ -f $dir/ready ]] && break
  kill -0 "$pid" 2>/dev/null || { echo "screenshot: the demonstration ended early"; exit 1; }
  sleep 0.1
done
[[ -f $dir/ready ]] || { echo "screenshot: the demonstration did not get ready"; exit 1; }
sleep 0.5
import -window root "$dir/screen.png" || { echo "screenshot: import failed"; exit 1; }
# SCREENSHOT_KEEP=FILE keeps the photograph for a person to look at.
[[ -n ${SCREENSHOT_KEEP:-} ]] && cp "$dir/screen.png" "$SCREENSHOT_KEEP"
status=0
views=0
while read -r x y w h name _; do
  views=$((views + 1))
  convert "$dir/screen.png" -crop "${w}x${h}+${x}+${y}" +repage "$dir/shot-$name" || status=1
  diff=$(compare -metric AE "$dir/shot-$name" "$dir/$name" null: 2>&1)
  echo "screenshot: $name at $x,$y (${w}x${h}): $diff pixels differ"
  [[ $diff == 0 ]] || status=1
  # The view must show something: a frame of one colour would match a blank screen too.
  colours=$(convert "$dir/shot-$name" -format %k info:)
  echo "screenshot: $name shows $colours colours"
  [[ $colours -ge 12 ]] || status=1
done <"$dir/views.txt"
[[ $views -eq 1 ]] || { echo "screenshot: expected 1 view, got $views"; status=1; }
exit $status
