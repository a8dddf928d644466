# PLODER4's error exits in DOSBox: the usage banner, every start-up error, and the three-line
# report (error with position, script line, caret) of script, image and level errors. After
# every exit the vector table must be as it was before the loader started.
source "$(dirname "$0")/lib.sh"
cd "$work"
cp "$PLODER_BIN/PLODER4.EXE" .
cp "$STANDINS/vecdump.COM" VECDUMP.COM
mkdir E N B T W D M EMPTY
cp "$STANDINS/KEEN4_14U.EXE" E/KEEN4.EXE
head -c 100 /dev/zero >E/BIG.BIN
lines=('VECDUMP VBEFORE.BIN' 'PLODER4 >USAGE.OUT' 'VECDUMP VUSAGE.BIN')
names=() expects=()
n=1
# script_case <script text for printf %b> <expected output for $'...'>
script_case() {
  local name
  name=$(printf 'E%02d' $n)
  n=$((n + 1))
  printf '%b' "$1" >E/$name.PAT
  lines+=("CD E" "..\\PLODER4 $name.PAT >$name.OUT" "CD .." "VECDUMP V${#names[@]}.BIN")
  names+=("E/$name.OUT")
  expects+=("${2//@/$name}")
}
script_case '%patch 0 1\n%end\n' $'Error: @.PAT:1:1: First command must be %ext\n%patch 0 1\n^'
script_case '' $'Error: @.PAT:1:0: First command must be %ext\n\n^'
script_case '%ext ck6\n%end\n' $'Error: @.PAT:1:6: Episode not recognised\n%ext ck6\n     ^'
script_case '%ext\n%end\n' $'Error: @.PAT:2:1: Missing expected parameter\n%end\n^'
script_case '%ext ck4\r\n%ext ck4\r\n%end\r\n' $'Error: @.PAT:2:1: %ext must only appear once\n%ext ck4\n^'
script_case '%ext ck4\n%patch 8200 1\n' $'Error: @.PAT:2:14: Script must terminate with %end\n%patch 8200 1\n             ^'
script_case '%ext ck4\n%poke 1 2\n%end\n' $'Error: @.PAT:2:1: Unrecognised command\n%poke 1 2\n^'
script_case '%ext ck4\nfoo\n%end\n' $'Error: @.PAT:2:1: Command expected here\nfoo\n^'
script_case '%ext ck4 %end\n' $'Error: @.PAT:1:10: End of line expected here\n%ext ck4 %end\n         ^'
script_case '%ext ck4\n%gamemaps "A.CK4"x\n%end\n' $'Error: @.PAT:2:18: Whitespace expected here\n%gamemaps "A.CK4"x\n                 ^'
script_case '%ext ck4\n%gamemaps "A.CK4\n%end\n' $'Error: @.PAT:2:17: Terminating double quote missing\n%gamemaps "A.CK4\n                ^'
script_case '%ext ck4\n%patch\n%end\n' $'Error: @.PAT:3:1: Missing expected parameter\n%end\n^'
script_case '%ext ck4\n\t%patch 8200 1R\n%end\n' $'Error: @.PAT:2:20: Invalid numeric format\n\t%patch 8200 1R\n                   ^'
long=$(head -c 257 /dev/zero | tr '\0' x)
script_case "%ext ck4\n%patch 8200 \"$long\"\n%end\n" $'Error: @.PAT:2:13: Parameter is too long\n'"$(printf '%%patch 8200 "%s' "$long" | head -c 255)"$'\n            ^'
script_case "%ext ck4\n%level.entry 1 $long\n%end\n" $'Error: @.PAT:2:16: Parameter is too long\n'"$(printf '%%level.entry 1 %s' "$long" | head -c 255)"$'\n               ^'
script_case '%ext ck4\n%level.name 19 x\n%end\n' $'Error: @.PAT:2:13: Command not supported for level 19\n%level.name 19 x\n            ^'
script_case '%ext ck4\n%level.entry -1 x\n%end\n' $'Error: @.PAT:2:14: Command not supported for level -1\n%level.entry -1 x\n             ^'
script_case '%ext ck4\n%level.hint 6 x\n%end\n' $'Error: @.PAT:2:13: Command not supported for level 6\n%level.hint 6 x\n            ^'
script_case '%ext ck4\n%level.name 0 seventeen chars!\n%end\n' $'Error: @.PAT:2:15: Message is too long\n%level.name 0 seventeen chars!\n              ^'
script_case '%ext ck4\n%patchfile 8200 NONE.BIN\n%end\n' $'Error: @.PAT:3:1: File not found\n%end\n^'
script_case '%ext ck4\n%patch 251711 1 2\n%end\n' $'Error: @.PAT:3:1: Offset outside the program image\n%end\n^'
script_case '%ext ck4\n%patchfile 251700 BIG.BIN\n%end\n' $'Error: @.PAT:3:1: Offset outside the program image\n%end\n^'
script_case '%ext ck4\n%dump NOSUCH\\D.BIN 8200 4\n%end\n' $'Writing program image from offset 8200, length 4 to file NOSUCH\\D.BIN\nError: @.PAT:2:25: File creation error\n%dump NOSUCH\\D.BIN 8200 4\n                        ^'
script_case '%ext ck4\n%dump D.BIN 251000 1000\n%end\n' $'Writing program image from offset 251000, length 1000 to file D.BIN\nError: @.PAT:2:20: Offset outside the program image\n%dump D.BIN 251000 1000\n                   ^'
script_case '%ext ck4\n%dump D.BIN -2147483648\n%end\n' $'Error: @.PAT:3:1: Offset outside the program image\n%end\n^'

# Start-up errors, each in a folder of its own.
printf '%%ext ck4\n%%end\n' >OK.PAT
printf 'ZM' >B/KEEN4.EXE && head -c 100 /dev/zero >>B/KEEN4.EXE
printf 'MZ12' >T/KEEN4.EXE
{ printf 'MZ\x62\x01\xec\x01\x00\x00\x02\x00'; head -c 22 /dev/zero; } >W/KEEN4.EXE  # 251713 bytes
mkdir D/KEEN4X.EXE
cp "$STANDINS/KEEN4_14U.EXE" M/KEEN4.EXE
printf '\x00\xf0' | dd of=M/KEEN4.EXE bs=1 seek=10 conv=notrunc 2>/dev/null  # 0F000h paragraphs
start_case() {  # <folder> <arguments> <expected> [output file]
  local out=${4:-OUT.TXT}
  lines+=("CD $1" "..\\PLODER4 $2 >$out" "CD .." "VECDUMP V${#names[@]}.BIN")
  names+=("$1/$out") expects+=("$3")
}
start_case E 'NONE.PAT' 'Error: Can'"'"'t find script file NONE.PAT'
start_case E '*.PAT' 'Error: Cannot open script file *.PAT' STAR.TXT  # found by the search, not opened
start_case EMPTY '..\EMPTY' 'Error: Can'"'"'t find script file ..\EMPTY\PATCH.PAT'
start_case N '..\OK.PAT' 'Error: Game executable matching KEEN4*.EXE not found'
start_case B '..\OK.PAT' 'Error: KEEN4.EXE is not a valid EXE file'
start_case T '..\OK.PAT' 'Error: Disk error encountered while loading KEEN4.EXE'
start_case W '..\OK.PAT' 'Error: Unrecognised version of KEEN4.EXE'
start_case D '..\OK.PAT' ''
start_case M '..\OK.PAT' 'Error: Insufficient memory to load KEEN4.EXE'
lines+=('IF ERRORLEVEL 1 ECHO 1 >>RC.TXT')
batch "${lines[@]}"
rundos

usage=$(dostext USAGE.OUT)
[[ $usage == *$'\n\nUsage: PLODER4 {patchfile|patchdir} [game arguments]' ]] || fail "usage banner: $usage"
[[ $(head -c 200 USAGE.OUT) == *$'\r\n'* ]] || fail "lines end in CR LF"
cmp -s VBEFORE.BIN VUSAGE.BIN || fail "vectors changed by the usage banner"
for i in "${!names[@]}"; do
  out=${names[$i]}
  check_eq "$out" "${expects[$i]}" "$(dostext "$out")"
  vec=V$i.BIN
  cmp -s VBEFORE.BIN $vec || fail "$out: vector table changed: $(cmp -l VBEFORE.BIN $vec 2>&1 | head -3 | tr "\n" " ")"
done
[[ ! -f E/IMAGE.BIN ]] || fail "the game ran"
check_eq "exit code" "" "$(dostext RC.TXT)"
finish
