# PLODER5 in DOSBox against the stand-ins of release 1.4, unpacked and packed: its own table
# of 16 level slots and resources, its episode's data files, its level limit, no hints, and
# the usage line.
source "$(dirname "$0")/lib.sh"
cd "$work"
cp "$PLODER_BIN/PLODER5.EXE" .
cp "$STANDINS/vecdump.COM" VECDUMP.COM
printf '%s\n' '%ext CK5' '%level.name 15 Last' '%level.entry 0 First entry' '%audiohed AH.BIN' \
  '%egagraph EGA.CK5' '%end' >P5.PAT
printf 'AHED' >AH.BIN
printf 'ega-five' >EGA.CK5
lines=('VECDUMP V0.BIN')
for d in U P; do
  mkdir $d
  cp "$STANDINS/KEEN5_14$d.EXE" $d/KEEN5.EXE
  printf 'maps-five' >$d/GAMEMAPS.CK5
  printf 'audio-five' >$d/AUDIO.CK5
  lines+=("CD $d" '..\PLODER5 ..\P5.PAT >OUT.TXT' 'CD ..' "VECDUMP V$d.BIN")
done
mkdir E
cp "$STANDINS/KEEN5_14U.EXE" E/KEEN5.EXE
printf '%%ext ck5\n%%level.name 16 x\n%%end\n' >E/E1.PAT
printf '%%ext ck5\n%%level.hint 5 x\n%%end\n' >E/E2.PAT
lines+=('CD E' '..\PLODER5 E1.PAT >E1.OUT' '..\PLODER5 E2.PAT >E2.OUT' '..\PLODER5 >USAGE.OUT'
  'CD ..' 'VECDUMP VE.BIN')
batch "${lines[@]}"
rundos

expected="131552 $(hexstr 'Last\0')
131568 $(hexstr 'First entry\0')
138360 $(hexstr AHED)"
for d in U P; do
  check_eq "$d output" "" "$(dostext $d/OUT.TXT)"
  check_eq "$d patched image" "$expected" "$(imagediff "$STANDINS/IMAGE5_14.BIN" $d/IMAGE.BIN)"
  check_eq "$d GAMEMAPS default" maps-five "$(cat $d/MAPS.BIN)"
  check_eq "$d EGAGRAPH open" ega-five "$(cat $d/EGA.BIN)"
  check_eq "$d AUDIO default" audio-five "$(cat $d/AUD.BIN)"
  cmp -s V0.BIN V$d.BIN || fail "$d: vector table changed"
done
check_eq "E1" $'Error: E1.PAT:2:13: Command not supported for level 16\n%level.name 16 x\n            ^' "$(dostext E/E1.OUT)"
check_eq "E2" $'Error: E2.PAT:2:1: Unrecognised command\n%level.hint 5 x\n^' "$(dostext E/E2.OUT)"
[[ $(dostext E/USAGE.OUT) == *'Usage: PLODER5 {patchfile|patchdir} [game arguments]' ]] || fail "usage line"
cmp -s V0.BIN VE.BIN || fail "errors: vector table changed"
finish
