# PLODER4 in DOSBox against the stand-ins of release 1.4, unpacked and packed: a script using
# every command (given as a folder, so that its relative names come from that folder), one
# without a folder part, "%version" turning commands off and on, the redirection of the
# game's data-file opens (also entered with the direction flag set; creates, extended and
# FCB opens left alone), the command tail, the vector table during and after the run, and
# the game's memory given back when the script aborts, and an executable whose last page is
# full.
source "$(dirname "$0")/lib.sh"
cd "$work"
mkdir MOD U P S R F
cp "$PLODER_BIN/PLODER4.EXE" "$STANDINS/vecdump.COM" .
mv vecdump.COM VECDUMP.COM
cp "$STANDINS/KEEN4_14U.EXE" U/KEEN4.EXE
cp "$STANDINS/KEEN4_14P.EXE" P/KEEN4.EXE
cp "$STANDINS/KEEN4_14U.EXE" S/KEEN4.EXE
cp "$STANDINS/KEEN4_14U.EXE" R/KEEN4.EXE
# The unpacked stand-in again with a header of 12 paragraphs, so that header and load module
# end exactly on a page: the field of bytes in the last page is 0, a full page.
{ head -c 2 "$STANDINS/KEEN4_14U.EXE"; printf '\x00\x00\xec\x01'
  dd if="$STANDINS/KEEN4_14U.EXE" bs=1 skip=6 count=2 2>/dev/null; printf '\x0c\x00'
  dd if="$STANDINS/KEEN4_14U.EXE" bs=1 skip=10 count=22 2>/dev/null; head -c 160 /dev/zero
  tail -c +33 "$STANDINS/KEEN4_14U.EXE"; } >F/KEEN4.EXE
for d in U P S R F; do
  printf 'orig-maps' >$d/GAMEMAPS.CK4
  printf 'orig-ega' >$d/EGAGRAPH.CK4
  printf 'orig-audio' >$d/AUDIO.CK4
done
printf '0123456789' >MOD/DATA.BIN
printf 'AHED' >MOD/AHED.BIN
printf 'EHED' >MOD/EHED.BIN
printf 'MHEDMHED' >MOD/MHED.BIN
printf 'ADCT' >MOD/ADCT.BIN
printf 'EDCT' >MOD/EDCT.BIN
{ head -c 122 /dev/zero | tr '\0' o; printf 'OBJ!'; } >MOD/CKM.OBJ
printf 'mod-maps' >MOD/MAPS.CK4
printf 'mod-ega' >MOD/EGA.CK4
printf 'root-audio' >AUDIO.XX
printf '%s\r\n' \
  '# Every command of the script language' \
  '%EXT CK4' \
  '%version 1.0      # not this release: the following commands are checked but do nothing' \
  '%patch 8300 0xFF' \
  '%level.name 0 "Not this"' \
  '%gamemaps NOTTHIS.CK4' \
  '%abort' \
  '%version ALL' \
  '%patch 8200 1 2W 0x30405060L "AB"' \
  '    7RW' \
  '%patchfile 8300 DATA.BIN' \
  '%patchfile 8400 DATA.BIN 2 3' \
  '%audiohed AHED.BIN' \
  '%egahead EHED.BIN' \
  '%maphead MHED.BIN' \
  '%audiodct ADCT.BIN' \
  '%egadict EDCT.BIN' \
  '%level.name 3 Third level' \
  '%level.entry 1 Keen walks' \
  '  into level one' \
  '%level.hint 5 A hint' \
  '%gamemaps MAPS.CK4' \
  '%egagraph EGA.CK4' \
  '%audio \AUDIO.XX' \
  '%dump DUMP.BIN 8200 4' \
  '%version 1.4' \
  '%ckmhead.obj CKM.OBJ' \
  '%end' >MOD/PATCH.PAT
# The loader's own opens are never redirected, even of a data file's name after its redirection.
printf '%%ext ck4\n%%patchfile 8200 DATA.BIN\n%%gamemaps MAPS.CK4\n%%patchfile 8300 GAMEMAPS.CK4\n%%end\n' >S/LOCAL.PAT
printf 'local-data' >S/DATA.BIN
printf 'local-maps' >S/MAPS.CK4
printf '%%ext ck4\n%%patch 8200 1\n%%abort\n%%end\n' >R/ABORT.PAT
printf '%%ext ck4\n%%gamemaps NONE.CK4\n%%end\n' >R/OK.PAT
printf '%%ext ck4\n%%patch 8200 "full"\n%%end\n' >F/FULL.PAT
batch 'VECDUMP VEC0.BIN' \
  'CD U' '..\PLODER4 ..\MOD -nowait /x >OUT.TXT' 'CD ..' 'VECDUMP VEC1.BIN' \
  'CD P' '..\PLODER4 ..\MOD -nowait /x >OUT.TXT' 'CD ..' 'VECDUMP VEC2.BIN' \
  'CD S' '..\PLODER4 LOCAL.PAT >OUT.TXT' 'CD ..' \
  'CD R' '..\PLODER4 ABORT.PAT >OUT1.TXT' '..\PLODER4 ABORT.PAT >>OUT1.TXT' \
  '..\PLODER4 ABORT.PAT >>OUT1.TXT' '..\PLODER4 OK.PAT >OUT4.TXT' 'CD ..' 'VECDUMP VEC3.BIN' \
  'CD F' '..\PLODER4 FULL.PAT >OUT.TXT' 'CD ..' \
  'IF ERRORLEVEL 1 ECHO 1 >>RC.TXT'
rundos

for d in U P; do
  check_eq "$d output" 'Writing program image from offset 8200, length 4 to file ..\MOD\DUMP.BIN' \
    "$(dostext $d/OUT.TXT)"
  psp=$(word $d/REGS.BIN 12)
  reloc=$(( (psp + 16 + 7) & 0xFFFF ))
  expected="8200 01 02 00 60 50 40 30 41 42 $(printf '%02x %02x' $((reloc & 255)) $((reloc >> 8)))
8300 $(hexstr 0123456789)
8400 $(hexstr 234)
127088 $(hexstr 'Third level\0')
127504 $(hexstr 'Keen walks\n  into level one\0')
134632 $(hexstr AHED)
135296 $(hexstr EHED)
149552 $(hexstr 'OBJ!MHED')
199065 $(hexstr 'A hint\0')
214262 $(hexstr ADCT)
219382 $(hexstr EDCT)"
  check_eq "$d patched image" "$expected" "$(imagediff "$STANDINS/IMAGE4_14.BIN" $d/IMAGE.BIN)"
  check_eq "$d GAMEMAPS open" mod-maps "$(cat $d/MAPS.BIN)"
  check_eq "$d EGAGRAPH open" mod-ega "$(cat $d/EGA.BIN)"
  check_eq "$d AUDIO open" root-audio "$(cat $d/AUD.BIN)"
  check_eq "$d extended open not redirected" orig-maps "$(cat $d/X6C.BIN)"
  check_eq "$d FCB open not redirected" orig-maps "$(head -c 9 $d/FCB.BIN)"
  check_eq "$d create not redirected" created "$(cat $d/GAMEMAPS.NEW)"
  check_eq "$d GAMEMAPS open with DF set" mod-maps "$(cat $d/STD.BIN)"
  check_eq "$d flags after that open: DF kept, CF clear" 1024 $(( $(word $d/STDF.BIN 0) + 0 & 0x401 ))
  check_eq "$d command tail" "$(hexstr '\012-nowait /x\r')" "$(head -c 12 $d/TAIL.BIN | od -An -v -tx1 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')"
  # While the game runs only INT 21h is the loader's; the run time's vectors are the system's.
  for v in 0 35 36; do
    check_eq "$d vector $v during the game" "$(vector VEC0.BIN $v)" "$(vector $d/VEC.BIN $v)"
  done
  [[ "$(vector VEC0.BIN 33)" != "$(vector $d/VEC.BIN 33)" ]] || fail "$d: INT 21h not hooked"
done
# The packed and the unpacked release end up with the same image, names and redirections.
cmp -s <(imagediff "$STANDINS/IMAGE4_14.BIN" U/IMAGE.BIN) <(imagediff "$STANDINS/IMAGE4_14.BIN" P/IMAGE.BIN) \
  || fail "packed and unpacked images differ"
check_eq "the unpacked stand-in starts at DOS's entry" "16 $(word P/REGS.BIN 2)" "$(word U/REGS.BIN 0) $(word U/REGS.BIN 2)"
check_eq "the packed stand-in starts at its header's entry and stack" "16 4094" "$(word P/REGS.BIN 0) $(word P/REGS.BIN 8)"
check_eq "DS and ES are the prefix at the game's start" "0 0 0 0" "$(word U/REGS.BIN 4) $(word U/REGS.BIN 6) $(word P/REGS.BIN 4) $(word P/REGS.BIN 6)"
check_eq "dump" "01 02 00 60" "$(hexof MOD/DUMP.BIN)"
check_eq "the redirect target is untouched" mod-maps "$(cat MOD/MAPS.CK4)"

check_eq "S output" "" "$(dostext S/OUT.TXT)"
check_eq "S names from the current folder" "8200 $(hexstr local-data)
8300 $(hexstr orig-maps)" "$(imagediff "$STANDINS/IMAGE4_14.BIN" S/IMAGE.BIN)"
check_eq "S empty command tail" "00 0d" "$(head -c 2 S/TAIL.BIN | od -An -tx1 | sed "s/^ //")"
check_eq "S GAMEMAPS open" local-maps "$(cat S/MAPS.BIN)"
check_eq "S EGAGRAPH default" orig-ega "$(cat S/EGA.BIN)"
check_eq "S AUDIO default" orig-audio "$(cat S/AUD.BIN)"

abort=$'%abort encountered at ABORT.PAT:3:1\nPatching halted at this point.'
# Appending works only when the aborted loads closed the handles their child inherited.
check_eq "R output" "$abort"$'\n'"$abort"$'\n'"$abort" "$(dostext R/OUT1.TXT)"
check_eq "R output 4" "" "$(dostext R/OUT4.TXT)"
[[ -f R/IMAGE.BIN ]] || fail "R: the game did not start after three aborts (memory not freed?)"
check_eq "R image unpatched" "" "$(imagediff "$STANDINS/IMAGE4_14.BIN" R/IMAGE.BIN)"
# A redirected open that fails reports DOS's error, with the caller's direction flag kept.
check_eq "R failed open" "$(hexstr 'FAIL\002\000')" "$(hexof R/MAPS.BIN)"
check_eq "R failed open with DF set" "$(hexstr 'FAIL\002\000')" "$(hexof R/STD.BIN)"
check_eq "R flags after that open: DF kept, CF set" 1025 $(( $(word R/STDF.BIN 0) + 0 & 0x401 ))

check_eq "F: a full last page is recognised" "" "$(dostext F/OUT.TXT)"
check_eq "F image" "8200 $(hexstr full)" "$(imagediff "$STANDINS/IMAGE4_14.BIN" F/IMAGE.BIN)"

for n in 1 2 3; do
  cmp -s VEC0.BIN VEC$n.BIN || fail "vector table changed (VEC$n): $(cmp -l VEC0.BIN VEC$n.BIN | head -3 | tr '\n' ' ')"
done
check_eq "exit code" "" "$(dostext RC.TXT)"
finish
