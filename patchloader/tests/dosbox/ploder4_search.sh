# PLODER4's search for the game's executable finds one with the hidden or the system
# attribute. Folders mounted from the host show no such attributes, so each case is a floppy
# image of its own (mkfat) mounted as the current drive; the script stays on drive C.
source "$(dirname "$0")/lib.sh"
cd "$work"
cp "$PLODER_BIN/PLODER4.EXE" .
printf '%%ext ck4\r\n%%patch 8200 "found"\r\n%%end\r\n' >OK.PAT
lines=()
for c in HIDDEN:0x22 SYSTEM:0x24; do
  name=${c%%:*}
  "$MKFAT" $name.IMG KEEN4.EXE "$STANDINS/KEEN4_14U.EXE" ${c#*:} || fail "mkfat $name"
  lines+=("IMGMOUNT D C:\\$name.IMG -t floppy" 'D:' "C:\\PLODER4 C:\\OK.PAT >C:\\$name.OUT"
    "COPY D:\\IMAGE.BIN C:\\$name.BIN" 'C:' 'IMGMOUNT -u D')
done
batch "${lines[@]}"
rundos

for name in HIDDEN SYSTEM; do
  check_eq "$name: output" "" "$(dostext $name.OUT)"
  [[ -f $name.BIN ]] || { fail "$name: the game did not start"; continue; }
  check_eq "$name: patched image" "8200 $(hexstr found)" "$(imagediff "$STANDINS/IMAGE4_14.BIN" $name.BIN)"
done
finish
