#!/usr/bin/env bash
# Saves under system-call faults: runs one save at a time (the SaveUnderFaults step of the
# projectfiles-gl test program) under Wine and strace, and fails the k-th call of a class on the
# save's own files once, for every k the save makes. Afterwards either the save was refused with
# a message and the previous file and its backup are byte-identical, or the new file is whole
# (the bytes of a save that nothing failed, which opens) and the backup is the previous file,
# or the new file is whole, the backup as it was and the previous file kept beside it under the
# name the message gives (the save's answer when the backup alone cannot be made).
#
#   savefaults.sh PROGRAM.exe KEEPALIVE.exe [CLASS...]
#
# CLASS is read, write, close or fsync (calls the program makes itself), or open, rename or
# unlink (calls that Wine's server makes for it: the server is then started under strace, once
# per case). Without a class: read and write. WINEPREFIX and DISPLAY must be set (as the test
# run sets them). KEEPALIVE.exe (the test run's hidden keep-alive program) is started first,
# outside strace: otherwise the first traced program starts Wine's services, strace follows them
# and waits for them to end. The classes of the server's calls restart the prefix's server for
# every case: run them alone, never beside other tests of the prefix. Prints one line per case
# and a table per class and target; exits non-zero when a case breaks the rule above or strace
# cannot trace here.
#
# Only calls on the save's files are failed (strace's -P, which also matches calls made on a
# descriptor of such a file), so that Wine itself is never hit. strace counts each thread's
# calls apart; the save runs on the program's main thread, so k counts that thread's calls.
#
# What Wine does here (Wine 8.0, strace 6.1): the program's process reads, writes, syncs and
# closes its files itself (read, pread64, write, fsync, close on descriptors that -P matches);
# a failed close changes nothing (Wine ignores its result and the data is written already).
# Opening, renaming and deleting are done by Wine's server, which names the files through the
# prefix's drive link (PREFIX/dosdevices/z:/...), so -P is given both names. --seccomp-bpf
# stops the traced processes only at the calls traced: a case then costs about half a second
# instead of three. Exit code 77 (a skip) where processes cannot be traced.
set -uo pipefail
program=${1:?usage: savefaults.sh PROGRAM.exe KEEPALIVE.exe [CLASS...]}
keepalive=${2:?usage: savefaults.sh PROGRAM.exe KEEPALIVE.exe [CLASS...]}
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
shift 2
classes=("$@")
[[ ${#classes[@]} -eq 0 ]] && classes=(read write)
: "${WINEPREFIX:?WINEPREFIX must be set}" "${DISPLAY:?DISPLAY must be set}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
targets=(${SAVEFAULTS_TARGETS:-project large mapfile})

command -v strace >/dev/null || { echo "savefaults: strace is not installed (scripts/setup.sh)" >&2; exit 1; }
if ! strace -f -qq -o /dev/null true 2>/dev/null; then
  echo "savefaults: strace cannot trace processes here (ptrace not permitted); skipped" >&2
  exit 77
fi

calls_of() {
  case $1 in
    read) echo read,pread64,readv,preadv ;;
    write) echo write,pwrite64,writev,pwritev ;;
    close) echo close ;;
    fsync) echo fsync,fdatasync ;;
    open) echo open,openat,creat ;;
    rename) echo rename,renameat,renameat2 ;;
    unlink) echo unlink,unlinkat ;;
    *) echo "savefaults: unknown class $1" >&2; exit 2 ;;
  esac
}
in_server() { [[ $1 == open || $1 == rename || $1 == unlink ]]; }

work=$(pwd)/savefaults-work
rm -rf "$work"
mkdir -p "$work"
keepalive_pid=
start_keepalive() {
  wine "$keepalive" >/dev/null 2>&1 </dev/null &
  keepalive_pid=$!
  wine cmd /c exit >/dev/null 2>&1 </dev/null   # the services are up once a program has run
}
trap '[[ -n $keepalive_pid ]] && kill "$keepalive_pid" 2>/dev/null; rm -rf "$work"' EXIT
start_keepalive

# The previous file is larger than one 64 KiB read, so that its copy takes several reads.
previous_file() { yes "the previous version of the file" | head -c 70000; }
previous_backup() { printf 'the previous backup'; }

file_of() { [[ $1 == mapfile ]] && echo level.kdm || echo castle.kdp; }
backup_of() { [[ $1 == mapfile ]] && echo level.~~~ || echo castle.~kd; }

# The folder as before every save: the previous file and its backup.
prepare() {
  rm -rf "$work/folder"
  mkdir -p "$work/folder"
  previous_file >"$work/folder/$(file_of "$1")"
  previous_backup >"$work/folder/$(backup_of "$1")"
}

# Runs the program's step ("save TARGET" or "open TARGET") in the folder, under the strace
# arguments given (none: without strace). The program writes result.txt.
run_step() {
  local step=$1
  shift
  rm -f "$work/folder/result.txt"
  if [[ $# -eq 0 ]]; then
    (cd "$work/folder" && TESMAR_SAVEFAULT="$step" wine "$program" --gtest_filter=SaveUnderFaults.* \
      >"$work/run.log" 2>&1 </dev/null)
  else
    (cd "$work/folder" && TESMAR_SAVEFAULT="$step" strace "$@" wine "$program" --gtest_filter=SaveUnderFaults.* \
      >"$work/run.log" 2>&1 </dev/null)
  fi
}

# The -P arguments: every name the save may give a file of its own, as the program's calls
# name them and as Wine's server does (through the prefix's drive link).
paths_of() {
  local f b name
  f=$work/folder/$(file_of "$1")
  b=$work/folder/$(backup_of "$1")
  for name in "$f" "$f.new" "$f.old" "$b"; do
    printf -- '-P %s -P %s ' "$name" "$WINEPREFIX/dosdevices/z:$name"
  done
}

# Starts the prefix's server under strace (for the classes of calls it makes), or plainly.
server_up() {
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  if [[ $# -gt 0 ]]; then
    strace "$@" wineserver -f -p >/dev/null 2>&1 &
    sleep 1   # the traced server must be the one the programs find
  else
    wineserver -p 2>/dev/null
  fi
  start_keepalive
}

# The number of traced calls of the busiest thread in a strace log.
calls_in() { grep -v -e 'resumed>' -e '^[0-9]* +++' -e '^[0-9]* ---' "$1" | awk '{n[$1]++} END {m=0; for (t in n) if (n[t]>m) m=n[t]; print m}'; }

status=0
summary=()
for target in "${targets[@]}"; do
  file=$(file_of "$target")
  backup=$(backup_of "$target")
  # A save that nothing fails: the bytes every whole new file must have, and they open.
  prepare "$target"
  run_step "save $target"
  if [[ "$(head -n1 "$work/folder/result.txt" 2>/dev/null)" != saved ]]; then
    echo "savefaults: the save of the $target does not work without faults" >&2
    cat "$work/run.log" >&2
    exit 1
  fi
  cp "$work/folder/$file" "$work/fresh"
  run_step "open $target"
  if [[ "$(head -n1 "$work/folder/result.txt" 2>/dev/null)" != opened ]]; then
    echo "savefaults: the $target saved without faults does not open" >&2
    exit 1
  fi
  previous_file >"$work/previous"
  previous_backup >"$work/previous-backup"

  for class in "${classes[@]}"; do
    calls=$(calls_of "$class") || exit 2
    read -r -a paths <<<"$(paths_of "$target")"
    prepare "$target"
    if in_server "$class"; then
      server_up -f -qq -o "$work/count.log" -e trace="$calls" "${paths[@]}"
      run_step "save $target"
      wineserver -k 2>/dev/null
      wait
    else
      run_step "save $target" --seccomp-bpf -f -qq -o "$work/count.log" -e trace="$calls" "${paths[@]}"
    fi
    n=$(calls_in "$work/count.log")
    echo "== $target, $class: $n calls on the save's files"
    kept=0 whole=0 aside=0 bad=0
    for ((k = 1; k <= n; k++)); do
      prepare "$target"
      inject=(--seccomp-bpf -f -qq -o /dev/null -e trace="$calls" -e inject="$calls:error=EIO:when=$k" "${paths[@]}")
      if in_server "$class"; then
        server_up "${inject[@]}"
        run_step "save $target"
        wineserver -k 2>/dev/null
        wait
      else
        run_step "save $target" "${inject[@]}"
      fi
      outcome=$(head -n1 "$work/folder/result.txt" 2>/dev/null)
      message=$(sed -n 2p "$work/folder/result.txt" 2>/dev/null)
      now=$work/folder/$file
      nowb=$work/folder/$backup
      verdict=
      if [[ $outcome == refused && -n $message ]] && cmp -s "$now" "$work/previous" && cmp -s "$nowb" "$work/previous-backup"; then
        verdict="refused, both kept: $message"
        ((kept++))
      elif [[ $outcome == saved ]] && cmp -s "$now" "$work/fresh" && cmp -s "$nowb" "$work/previous"; then
        verdict="saved whole, backup the previous file${message:+: $message}"
        ((whole++))
      elif [[ $outcome == saved && $message == *"$file.old"* ]] && cmp -s "$now" "$work/fresh" &&
           cmp -s "$nowb" "$work/previous-backup" && cmp -s "$work/folder/$file.old" "$work/previous"; then
        # The new file is in place, but the previous one could not become the backup: the
        # backup stays as it was, and the previous version is kept beside it under the name
        # the message gives.
        verdict="saved whole, backup kept, previous version kept as named: $message"
        ((aside++))
      else
        verdict="BROKEN: outcome '${outcome:-none}' message '$message', file $(cmp -s "$now" "$work/fresh" && echo new || (cmp -s "$now" "$work/previous" && echo previous || echo damaged)), backup $(cmp -s "$nowb" "$work/previous" && echo 'previous file' || (cmp -s "$nowb" "$work/previous-backup" && echo 'previous backup' || echo damaged))"
        ((bad++))
        status=1
      fi
      echo "$target $class k=$k: $verdict"
    done
    summary+=("$target, $class: $n calls; $kept refused with both kept, $whole saved whole, $aside saved with the previous version kept aside, $bad broken")
  done
done
in_server "${classes[-1]}" && server_up

echo
echo "== summary"
printf '%s\n' "${summary[@]}"
exit $status
