#!/usr/bin/env bash
# Runs one Windows program under Wine with the test run's prefix and display and hands back its
# exit code. scripts/test.sh sets WINEPREFIX and DISPLAY; by hand, export them first.
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
exec wine "$@"
