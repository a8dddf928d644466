# The three loader builds' EXE headers: no relocations, exactly 0D2h paragraphs beyond the
# image as minimum and maximum allocation, a 2304-byte stack above the image, entry at 0:0.
source "$(dirname "$0")/lib.sh"
for ep in 4 5 6; do
  exe="$PLODER_BIN/PLODER$ep.EXE"
  [[ -f $exe ]] || { fail "PLODER$ep.EXE missing"; continue; }
  size=$(stat -c %s "$exe")
  check_eq "PLODER$ep signature" "MZ" "$(head -c 2 "$exe")"
  pages=$(word "$exe" 4) last=$(word "$exe" 2) hdr=$(word "$exe" 8)
  image=$(( (pages - 1) * 512 + (last == 0 ? 512 : last) - hdr * 16 ))
  check_eq "PLODER$ep image size" "$((size - hdr * 16))" "$image"
  check_eq "PLODER$ep relocations" 0 "$(word "$exe" 6)"
  check_eq "PLODER$ep minimum allocation" 210 "$(word "$exe" 10)"
  check_eq "PLODER$ep maximum allocation" 210 "$(word "$exe" 12)"
  check_eq "PLODER$ep stack" "0 $((image + 2304))" "$(word "$exe" 14) $(word "$exe" 16)"
  check_eq "PLODER$ep entry" "0 0" "$(word "$exe" 20) $(word "$exe" 22)"
done
# The stand-ins have the release table's load-module sizes, and the packed ones the signature.
for r in 4_14:251712:105076 5_14:254832:106385 6_10:254768:104906 6_14:260432:107687; do
  IFS=: read -r name unpacked packed <<<"$r"
  for kind in U:$unpacked P:$packed; do
    exe="$STANDINS/KEEN${name}${kind%%:*}.EXE"
    pages=$(word "$exe" 4) last=$(word "$exe" 2) hdr=$(word "$exe" 8)
    check_eq "$exe load module" "${kind#*:}" "$(( (pages - 1) * 512 + (last == 0 ? 512 : last) - hdr * 16 ))"
  done
  check_eq "KEEN${name}P.EXE signature" "LZ91" "$(dd if="$STANDINS/KEEN${name}P.EXE" bs=1 skip=28 count=4 2>/dev/null)"
done
finish
