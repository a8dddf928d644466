#!/usr/bin/env bash
# The scripts' answers to the trips a newcomer takes, checked on copies of the scripts in a
# scratch checkout (nothing here builds or starts Wine):
# - scripts/run.sh on a display where no X server answers says so and fails;
# - scripts/devtest.sh without arguments prints its usage;
# - every script that writes under build/ refuses, writing nothing, both as root in a checkout
#   that is another user's (sudo bash scripts/test.sh) and as that user when build/ holds a file
#   of root's; the check lets a script go on in a checkout that is the runner's own;
# - the Wine prefix the scripts share is used by one at a time, and a script that waits for it
#   ends none of its holder's Wine processes;
# - the screenshot's PNG has the same bytes for the same pixels, whenever it is made.
# The ownership cases need root (CI runs as root) and use the user nobody; run as another user
# they are left out, and said so.
#
#   bash scripts_test.sh SOURCE_DIR
#
# Exits 0 when every check passed; each failure is named.
set -uo pipefail
src=${1:?usage: scripts_test.sh SOURCE_DIR}
failures=0
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

check() {  # check CONDITION-TEXT: counts and names a failure
  echo "scripts_test: FAILED: $*"
  failures=$((failures + 1))
}

# A scratch checkout holding what the scripts need before they build: the scripts themselves.
checkout() {
  local dir=$1
  mkdir -p "$dir/bench" && cp -r "$src/scripts" "$dir/" && cp "$src"/bench/*.sh "$dir/bench/"
}
listing() { (cd "$1" && find . -printf '%p %u %s\n' | sort); }

# -- run.sh on a display with no server: the display that no server holds is found by its socket.
free=""
for n in $(seq 170 199); do
  [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || { free=$n; break; }
done
checkout "$work/display"
out=$(cd "$work/display" && DISPLAY=:$free XDG_DATA_HOME=$work/display-data \
      timeout 60 bash scripts/run.sh 2>&1 </dev/null)
code=$?
[[ $code -eq 1 ]] || check "run.sh on the display :$free with no server ended with $code, not 1: $out"
grep -q "no X server answers on the display DISPLAY=:$free names" <<<"$out" \
  || check "run.sh did not say that no X server answers: $out"
[[ -e $work/display-data ]] && check "run.sh made its data folder before finding the display dead"

# -- devtest.sh's usage, for no arguments, one, and a target it does not know.
checkout "$work/usage"
for args in "" "mine" "mine win64"; do
  # shellcheck disable=SC2086
  out=$(cd "$work/usage" && bash scripts/devtest.sh $args 2>&1 </dev/null)
  code=$?
  [[ $code -eq 2 && $out == "usage: bash scripts/devtest.sh NAME native|win32|dos"* ]] \
    || check "devtest.sh '$args' ended with $code and did not start with its usage: $out"
  grep -q "parameter null or not set\|unbound variable" <<<"$out" \
    && check "devtest.sh '$args' printed bash's own message: $out"
done
[[ -e $work/usage/build ]] && check "devtest.sh made build/ while only printing its usage"

# -- Ownership of build/: every script that writes there, before it writes anything.
scripts=(
  "scripts/test.sh"
  "scripts/run.sh"
  "scripts/devtest.sh mine native"
  "scripts/screenshot.sh"
  "scripts/package.sh"
  "scripts/soak.sh"
  "bench/run.sh"
  "bench/mapview.sh"
  "bench/startup.sh"
)
if [[ $(id -u) -ne 0 ]]; then
  echo "scripts_test: the ownership cases need root to make files of two users; left out"
elif ! id nobody >/dev/null 2>&1; then
  check "there is no user nobody to own the scratch checkouts"
else
  as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$work" "$@"; }
  # Root in nobody's checkout, which nobody has built: refused in one line, and nothing written.
  users=$work/users
  checkout "$users"
  mkdir -p "$users/build/win32" && touch "$users/build/win32/build.ninja"
  chown -R nobody: "$users"
  before=$(listing "$users")
  for s in "${scripts[@]}"; do
    # shellcheck disable=SC2086
    out=$(cd "$users" && DISPLAY=:$free timeout 60 bash $s 2>&1 </dev/null)
    code=$?
    first=${s%% *}
    [[ $code -ne 0 && $out == *": this checkout is nobody's: run 'bash $first' as nobody, not as root"* \
       && $(wc -l <<<"$out") -eq 1 ]] \
      || check "as root in nobody's checkout, $s ended with $code and said: $out"
  done
  [[ $(listing "$users") == "$before" ]] || check "a script wrote into nobody's checkout as root"

  # Nobody in a checkout whose build/ holds root's files (left by such a run): the way out named.
  roots=$work/roots
  checkout "$roots"
  chown -R nobody: "$roots"
  mkdir -p "$roots/build" && touch "$roots/build/build.ninja"
  chown root: "$roots/build" "$roots/build/build.ninja"
  chmod 777 "$roots/build"   # so that only the check can stop a script that writes there
  before=$(listing "$roots")
  for s in "${scripts[@]}"; do
    # shellcheck disable=SC2086
    out=$(cd "$roots" && DISPLAY=:$free as_nobody timeout 60 bash $s 2>&1 </dev/null)
    code=$?
    [[ $code -ne 0 && $out == *"belongs to root, so nobody cannot write there"* \
       && $out == *"chown -R nobody '$roots/build'"* && $out == *"rm -rf '$roots/build'"* ]] \
      || check "as nobody with root's build/, $s ended with $code and said: $out"
  done
  [[ $(listing "$roots") == "$before" ]] || check "a script wrote into build/ past root's files"

  # The check lets a script go on where everything is the runner's own.
  rm -f "$roots/build/build.ninja"
  chown nobody: "$roots/build"
  (cd "$roots" && as_nobody bash -c 'source scripts/build-owner.sh && build_owner_check t build/x') \
    || check "the check refused nobody in nobody's own checkout"
fi
# The check lets a script go on in the runner's own fresh checkout, and makes its build/ there.
mine=$work/mine
checkout "$mine"
(cd "$mine" && source scripts/build-owner.sh && build_owner_check t build/x) \
  || check "the check refused $(id -un) in a fresh checkout of $(id -un)'s own"
[[ -d $mine/build ]] || check "the check made no build/ in a fresh checkout"

# -- The shared Wine prefix: one script at a time, and nothing ended that is another's. Wine is
# stood in for by scripts that note how they were called.
shared=$work/shared
checkout "$shared"
mkdir -p "$shared/build/wineprefix" "$work/bin" && touch "$shared/build/wineprefix/.tesmar-ready"
for tool in wine wineboot wineserver; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$tool" "$work/wine.calls" >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done
echo 'mkdir -p "$WINEPREFIX"' >>"$work/bin/wineboot"
(cd "$shared" && exec flock build/.wine.lock sleep 2) &
holder=$!
for _ in $(seq 50); do (cd "$shared" && flock -n build/.wine.lock true) || break; sleep 0.05; done
out=$(cd "$shared" && PATH=$work/bin:$PATH timeout 20 bash -c \
      'source scripts/wine-prefix.sh; wine_prefix_release; s=$SECONDS; wine_prefix_take t && echo "took after $((SECONDS - s)) s"' 2>&1)
wait "$holder"
[[ -s $work/wine.calls ]] && check "the prefix's user ended or made Wine processes while another held it: $(cat "$work/wine.calls")"
grep -q "^t: another script is using the Wine prefix build/wineprefix; waiting" <<<"$out" \
  || check "taking a prefix another script holds did not say it waits: $out"
grep -Eq "^took after [12] s$" <<<"$out" || check "the prefix was not taken once its holder let go: $out"
out=$(cd "$shared" && PATH=$work/bin:$PATH timeout 20 bash -c \
      'source scripts/wine-prefix.sh; wine_prefix_take t --fresh && wine_prefix_release' 2>&1)
[[ $(cat "$work/wine.calls" 2>/dev/null) == "wineboot -i"*"wineserver -k"*"wineserver -w" ]] \
  || check "a fresh prefix was not made and its server not ended and waited for: $(cat "$work/wine.calls") $out"

# -- The screenshot's bytes: the same pixels cut twice, from inputs of other times, are the same
# file, and hold no time.
source "$src/scripts/png-crop.sh"
/usr/bin/convert -size 64x48 gradient:red-blue "$work/screen.png" || check "cannot draw a picture"
touch -d '2020-01-02 03:04:05' "$work/screen.png"
png_crop "$work/screen.png" 32x24+8+8 "$work/a.png" || check "png_crop failed"
touch -d '2024-06-07 08:09:10' "$work/screen.png"
png_crop "$work/screen.png" 32x24+8+8 "$work/b.png" || check "png_crop failed"
cmp -s "$work/a.png" "$work/b.png" || check "the same picture cut twice gave other bytes"
grep -aq 'tIME\|date:' "$work/a.png" && check "the cut picture holds a time: $(strings "$work/a.png" | grep 'tIME\|date:')"
[[ $(/usr/bin/identify -format %wx%h "$work/a.png" 2>/dev/null) == 32x24 ]] \
  || check "the cut picture is not 32 x 24"

if [[ $failures -ne 0 ]]; then
  echo "scripts_test: $failures checks failed"
  exit 1
fi
echo "scripts_test: passed"
