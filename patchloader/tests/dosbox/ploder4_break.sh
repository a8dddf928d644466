# PLODER4 ended by DOS on Ctrl-Break or after a critical error answered Abort, while the loader's
# own code runs with its INT 21h hook in: before the game starts and after it ended. BREAKER,
# loaded first, raises the event as DOS would (its handlers are the system's to the loader).
# Whether DOS ends the loader or the program goes on, the vector table afterwards must be as it
# was before; when it goes on the hook must still redirect the game's files; and the game must
# find the system's INT 23h and INT 24h handlers.
source "$(dirname "$0")/lib.sh"
printf '%%ext ck4\r\n%%patch 8200 "brk"\r\n%%gamemaps MAPS.CK4\r\n%%end\r\n' >"$root/PATCH.PAT"

# <event><when> of BREAKER, and what follows: "ends" (DOS ends the loader at that point) or
# "goes-on" (the run completes as usual).
cases=(CF:ends DF:ends EF:ends XF:ends GF:goes-on KF:goes-on RF:goes-on CA:ends DA:ends EA:ends
  GA:goes-on)
for c in "${cases[@]}"; do
  d=$root/${c%%:*}
  mkdir -p "$d/G"
  cp "$PLODER_BIN/PLODER4.EXE" "$d"
  cp "$STANDINS/vecdump.COM" "$d/VECDUMP.COM"
  cp "$STANDINS/breaker.COM" "$d/BREAKER.COM"
  cp "$STANDINS/KEEN4_14U.EXE" "$d/G/KEEN4.EXE"
  cp "$root/PATCH.PAT" "$d/G"
  printf 'orig-maps' >"$d/G/GAMEMAPS.CK4"
  printf 'mod-maps' >"$d/G/MAPS.CK4"
  printf '%s\r\n' "BREAKER ${c%%:*}" 'VECDUMP VBEFORE.BIN' 'CD G' '..\PLODER4 PATCH.PAT >OUT.TXT' \
    'IF ERRORLEVEL 1 ECHO 1 >>RC.TXT' 'CD ..' 'VECDUMP VAFTER.BIN' >"$d/RUN.BAT"
  { bash "$RUNDOS" "$d" || touch "$d.failed"; } &
done
wait

for c in "${cases[@]}"; do
  name=${c%%:*} outcome=${c#*:}
  d=$root/$name
  [[ ! -f $d.failed ]] || fail "$c: DOSBox run"
  [[ -f $d/VAFTER.BIN ]] || { fail "$c: no vector dump after the loader"; continue; }
  cmp -s "$d/VBEFORE.BIN" "$d/VAFTER.BIN" ||
    fail "$c: vector table changed: $(cmp -l "$d/VBEFORE.BIN" "$d/VAFTER.BIN" | head -3 | tr '\n' ' ')"
  check_eq "$c: output" "" "$(dostext "$d/G/OUT.TXT")"
  if [[ $name == ?F && $outcome == ends ]]; then
    [[ ! -f $d/G/IMAGE.BIN ]] || fail "$c: the game ran after the loader was ended"
    continue
  fi
  [[ -f $d/G/IMAGE.BIN ]] || { fail "$c: the game did not run"; continue; }
  for v in 35 36; do
    check_eq "$c: vector $v during the game" "$(vector "$d/VBEFORE.BIN" $v)" "$(vector "$d/G/VEC.BIN" $v)"
  done
  check_eq "$c: patched image" "8200 $(hexstr brk)" "$(imagediff "$STANDINS/IMAGE4_14.BIN" "$d/G/IMAGE.BIN")"
  check_eq "$c: GAMEMAPS redirected" mod-maps "$(cat "$d/G/MAPS.BIN")"
  [[ $outcome == ends ]] || check_eq "$c: exit code" "" "$(dostext "$d/G/RC.TXT")"
done
finish
