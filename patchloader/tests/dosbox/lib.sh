# Helpers of the DOSBox test scripts: a temporary folder of the test's own, checks that record
# failures and go on, DOS text files read without their carriage returns, and the run itself.
# The test ends with `finish`, which fails when any check failed.
set -uo pipefail
failures=0
# The test's own folder; its subfolder c is drive C of DOSBox, whose settings and log lie beside.
root=$(mktemp -d /tmp/ploder-dos.XXXXXX)
work=$root/c
mkdir "$work"
trap 'rm -rf "$root"' EXIT
[[ -x ${DOSBOX:-} ]] || { echo "FAIL: dosbox is not installed (run scripts/setup.sh)"; exit 1; }

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check_eq() {  # what expected actual
  if [[ "$2" != "$3" ]]; then
    fail "$1"
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | head -20
  fi
}
# A DOS text file as the host sees it, without carriage returns; missing files are empty.
dostext() { [[ -f $1 ]] && tr -d '\r' <"$1"; true; }
# A file's bytes as two-digit hex separated by blanks.
hexof() { od -An -v -tx1 "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
hexstr() { printf '%b' "$1" | od -An -v -tx1 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
# The 16-bit little-endian word at a byte offset of a file, in decimal.
word() { od -An -tu2 -j "$2" -N 2 "$1" | tr -d ' '; }
# A batch file with CR LF line ends from the lines given.
batch() { printf '%s\r\n' "$@" >"$work/RUN.BAT"; }
rundos() { bash "$RUNDOS" "$work" || fail "DOSBox run"; }
# The image differences from the pristine image beyond the stand-in's own code (first 4 KiB).
imagediff() { "$IMGDIFF" "$1" "$2" | awk '$1 >= 4096 || $1 == "sizes"'; }
# The vector table entry n (0-255) of a VECDUMP file as SSSS:OOOO.
vector() { printf '%04X:%04X' "$(word "$1" $(($2 * 4 + 2)))" "$(word "$1" $(($2 * 4)))"; }
finish() {
  if [[ $failures -ne 0 ]]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "all checks passed"
}
