# PLODER6 in DOSBox against the stand-ins of releases 1.0 and 1.4, unpacked and packed: each
# is recognised by its size, "%version" picks the commands of one release, the release's own
# table places names, entries and resources, and the episode's data files are redirected.
# Then the episode-specific errors and the usage line.
source "$(dirname "$0")/lib.sh"
cd "$work"
cp "$PLODER_BIN/PLODER6.EXE" .
cp "$STANDINS/vecdump.COM" VECDUMP.COM
printf '%s\n' '%ext ck6' '%version 1.0' '%level.name 1 One-ten' '%version 1.4' \
  '%level.name 1 One-fourteen' '%version all' '%level.entry 11 Entry eleven' \
  '%maphead MH.BIN' '%egadict ED.BIN' '%gamemaps MAPS.CK6' '%audio NOSUCH.CK6' '%end' >P6.PAT
printf 'MAPH' >MH.BIN
printf 'EDCT' >ED.BIN
printf 'maps-six' >MAPS.CK6
lines=('VECDUMP V0.BIN')
for d in 10U 10P 14U 14P; do
  mkdir $d
  cp "$STANDINS/KEEN6_${d:0:2}${d:2}.EXE" $d/KEEN6.EXE
  printf 'ega-six' >$d/EGAGRAPH.CK6
  lines+=("CD $d" '..\PLODER6 ..\P6.PAT >OUT.TXT' 'CD ..' "VECDUMP V$d.BIN")
done
mkdir E
cp "$STANDINS/KEEN6_14U.EXE" E/KEEN6.EXE
printf '%%ext ck4\n%%end\n' >E/E1.PAT
printf '%%ext ck6\n%%level.hint 5 x\n%%end\n' >E/E2.PAT
printf '%%ext ck6\n%%level.name 18 x\n%%level.name 19 x\n%%end\n' >E/E3.PAT
lines+=('CD E' '..\PLODER6 E1.PAT >E1.OUT' '..\PLODER6 E2.PAT >E2.OUT' '..\PLODER6 E3.PAT >E3.OUT'
  '..\PLODER6 >USAGE.OUT' 'CD ..' 'VECDUMP VE.BIN')
batch "${lines[@]}"
rundos

for d in 10U 10P 14U 14P; do
  if [[ $d == 10* ]]; then
    name="121472 $(hexstr 'One-ten\0')" entry=122416 maphead=146512 egadict=220434
  else
    name="126800 $(hexstr 'One-fourteen\0')" entry=127744 maphead=151680 egadict=226030
  fi
  expected=$(printf '%s\n' "$name" "$entry $(hexstr 'Entry eleven\0')" "$maphead $(hexstr MAPH)" \
    "$egadict $(hexstr EDCT)" | sort -n)
  check_eq "$d output" "" "$(dostext $d/OUT.TXT)"
  check_eq "$d patched image" "$expected" "$(imagediff "$STANDINS/IMAGE6_${d:0:2}.BIN" $d/IMAGE.BIN)"
  check_eq "$d GAMEMAPS open" maps-six "$(cat $d/MAPS.BIN)"
  check_eq "$d EGAGRAPH open" ega-six "$(cat $d/EGA.BIN)"
  check_eq "$d failed redirected open: carry and DOS error 2" "46 41 49 4c 02 00" "$(hexof $d/AUD.BIN)"
  cmp -s V0.BIN V$d.BIN || fail "$d: vector table changed"
done
cmp -s <(imagediff "$STANDINS/IMAGE6_14.BIN" 14U/IMAGE.BIN) <(imagediff "$STANDINS/IMAGE6_14.BIN" 14P/IMAGE.BIN) \
  || fail "packed and unpacked 1.4 differ"
check_eq "E1" $'Error: E1.PAT:1:6: Episode not recognised\n%ext ck4\n     ^' "$(dostext E/E1.OUT)"
check_eq "E2" $'Error: E2.PAT:2:1: Unrecognised command\n%level.hint 5 x\n^' "$(dostext E/E2.OUT)"
check_eq "E3" $'Error: E3.PAT:3:13: Command not supported for level 19\n%level.name 19 x\n            ^' "$(dostext E/E3.OUT)"
[[ $(dostext E/USAGE.OUT) == *'Usage: PLODER6 {patchfile|patchdir} [game arguments]' ]] || fail "usage line"
cmp -s V0.BIN VE.BIN || fail "errors: vector table changed"
finish
