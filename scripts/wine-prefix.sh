# The one Wine prefix, build/wineprefix, that the scripts which run the project's programs
# under Wine share (the test run, devtest.sh, screenshot.sh and the Wine benchmarks): a prefix
# costs about 600 MB, so one is kept instead of one per script. Sourced, not run:
#
#   source scripts/wine-prefix.sh
#   wine_prefix_take WHO [--fresh]
#   ... wine ... (on the caller's own DISPLAY)
#   wine_prefix_release
#
# One script at a time uses it, each with its own Xvfb: Wine's wineserver, its desktop and its
# focus belong to the prefix, so two scripts in it at once would share one server and steal
# each other's focus. wine_prefix_take waits (saying so) for the lock build/.wine.lock, which
# the taking script's shell and the Wine processes it starts hold, and so it is free only once
# the previous user's wineserver has ended too. It then sets WINEPREFIX, WINEARCH, WINEDEBUG and
# WINEDLLOVERRIDES, and makes the prefix when it is missing, was made only in part, or --fresh
# asks for a new one (the test run's), which takes 15 to 30 s; DISPLAY must be set by then.
# Settings: no window manager is expected (Wine must not wait for one on every hide) and a crash
# ends the program instead of opening a dialog that waits forever. Returns 1, with WHO's
# message on stderr, when the lock or the prefix cannot be had. wine_prefix_release ends every
# Wine process of the prefix (all of them are the caller's once it took the lock; before, it
# does nothing) and waits for its wineserver to end, so that the next user starts its own on
# its own display; the lock goes with the caller's exit.
# The caller's own lock descriptors stay out of Wine's processes where it closes them itself.

wine_prefix_take() {
  local who=$1 fresh=0 ready log
  [[ ${2:-} == --fresh ]] && fresh=1
  export WINEPREFIX="$PWD/build/wineprefix"
  export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if ! { exec 8>build/.wine.lock; } 2>/dev/null; then
    echo "$who: cannot open the lock file $PWD/build/.wine.lock" >&2
    return 1
  fi
  if ! flock -n 8; then
    echo "$who: another script is using the Wine prefix build/wineprefix; waiting for it to end" \
         "(if none is: WINEPREFIX='$WINEPREFIX' wineserver -k)" >&2
    flock 8 || { echo "$who: cannot lock $PWD/build/.wine.lock" >&2; return 1; }
  fi
  wine_prefix_taken=1
  ready=$WINEPREFIX/.tesmar-ready
  log=build/wineboot.log
  [[ $fresh -eq 0 && -f $ready ]] && return 0
  [[ $fresh -eq 0 ]] && echo "$who: making the Wine prefix $WINEPREFIX (once, about half a minute)" >&2
  rm -rf "$WINEPREFIX"
  if ! wineboot -i >"$log" 2>&1 </dev/null 9>&-; then
    cat "$log" >&2
    echo "$who: Wine could not make its prefix $WINEPREFIX (wineboot failed)" >&2
    return 1
  fi
  if ! { wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
         && wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f; } \
       >>"$log" 2>&1 </dev/null 9>&-; then
    echo "$who: Wine could not write the registry of $WINEPREFIX ($log)" >&2
    return 1
  fi
  touch "$ready" || { echo "$who: cannot write $ready" >&2; return 1; }
}

wine_prefix_taken=0
wine_prefix_release() {
  # Before the lock is ours, the prefix's processes are another script's.
  [[ $wine_prefix_taken -eq 1 ]] || return 0
  wineserver -k 2>/dev/null 9>&-
  wineserver -w 2>/dev/null 9>&-
}
