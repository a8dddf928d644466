#!/usr/bin/env bash
# Runs RUN.BAT of a folder in a headless DOSBox with that folder as drive C, and waits for it
# to end (at most 60 seconds). DOSBox itself always exits 0: RUN.BAT records what the test
# needs in files. Fails when dosbox is missing or does not end in time.
# Usage: rundos.sh <folder>
set -euo pipefail
dir=$(cd "$1" && pwd)
command -v dosbox >/dev/null || { echo "rundos: dosbox is not installed" >&2; exit 1; }
conf="$dir/../$(basename "$dir").conf"
cat >"$conf" <<CONF
[sdl]
output=surface
[dosbox]
machine=svga_s3
memsize=16
[cpu]
core=normal
cputype=386
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
disney=false
[sblaster]
sbtype=none
[gus]
gus=false
[midi]
mpu401=none
[dos]
xms=true
ems=false
umb=false
CONF
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME="$dir/.."
if ! timeout 60 dosbox -conf "$conf" -c "mount c \"$dir\"" -c "c:" -c "CALL RUN.BAT" -c "exit" \
    </dev/null >"$dir/../$(basename "$dir").dosbox.log" 2>&1; then
  echo "rundos: dosbox failed or timed out" >&2
  exit 1
fi
