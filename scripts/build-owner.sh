# The one check, shared by every script that writes under build/, that the user running it may
# write there without stopping anyone's next run. Sourced, not run:
#
#   source scripts/build-owner.sh
#   build_owner_check WHO [--only] [DIR...]
#
# WHO names the calling script in its messages ("test", "run", ...). Each DIR (relative to the
# checkout, or absolute) is a folder the caller rewrites, checked whole when it exists; build/
# itself is checked at its top level and made when missing (for root too: a fresh clone has
# none), unless --only says that the caller needs none of build/ but the DIRs. Call it from the
# checkout's top folder, before anything is written. Returns 0 when the caller may go on. Otherwise it prints on stderr what to do, has
# written nothing, and returns 1:
# - as a user other than root, when one of those files belongs to someone else (an earlier run
#   as root, through sudo, leaves them to root): make them yours, or remove them;
# - as root, in a checkout (or a build/) that belongs to another user (sudo bash scripts/...):
#   every file made now would be root's and stop that user's next run, so run it as that user;
# - when build/ cannot be made.

build_owner_check() {
  local who=$1 top=1 me uid bad="" owner su="sudo " d here cmd
  shift
  [[ ${1:-} == --only ]] && { top=0; shift; }
  me=$(id -un)
  uid=$(id -u)
  command -v sudo >/dev/null 2>&1 || su="as root: "
  here=$(pwd -P)
  if [[ $uid -eq 0 ]]; then
    # Root may write anything, and would leave root's files in another user's checkout.
    for d in . build "$@"; do
      [[ -e $d && $(stat -c %u "$d" 2>/dev/null) != 0 ]] && { bad=$d; break; }
      [[ $d == build && -d build ]] \
        && bad=$(find build -mindepth 1 -maxdepth 1 ! -user 0 -print -quit 2>/dev/null)
      [[ -n $bad ]] && break
    done
    if [[ -n $bad ]]; then
      owner=$(stat -c %U "$bad" 2>/dev/null || echo "another user")
      cmd=$(realpath --relative-to="$here" -- "${BASH_SOURCE[1]:-$0}" 2>/dev/null || echo "$0")
      echo "$who: this checkout is $owner's: run 'bash $cmd' as $owner, not as root (nothing was written)" >&2
      return 1
    fi
  fi
  if [[ $top -eq 1 ]] && ! mkdir -p build 2>/dev/null; then
    echo "$who: cannot make $here/build as $me: the checkout is not yours to write" >&2
    return 1
  fi
  [[ $uid -eq 0 ]] && return 0
  [[ $top -eq 1 ]] && bad=$(find build -maxdepth 1 ! -user "$uid" -print -quit 2>/dev/null)
  for d in "$@"; do
    [[ -z $bad && -e $d ]] && bad=$(find "$d" ! -user "$uid" -print -quit 2>/dev/null)
  done
  [[ -z $bad ]] && return 0
  owner=$(stat -c %U "$bad" 2>/dev/null || echo "another user")
  [[ $bad == /* ]] || bad=$here/$bad
  # The folder to hand back: build/ for what lies in it, else the caller's own folder.
  d=$here/build
  if [[ $bad != "$d"/* && $bad != "$d" ]]; then
    for d in "$@"; do
      [[ $d == /* ]] || d=$here/$d
      [[ $bad == "$d"/* || $bad == "$d" ]] && break
    done
  fi
  echo "$who: $bad belongs to $owner, so $me cannot write there (an earlier run as root leaves it so)." >&2
  echo "$who: make it yours (${su}chown -R $me '$d') or remove it (${su}rm -rf '$d'), and run again" >&2
  return 1
}
