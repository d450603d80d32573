#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs one Windows program of the cross build under Wine; CTest puts it in
# front of every test command of that build.
#   wine-run.sh <folders with DLLs, ':'-separated> <program.exe> [arguments]
# Test programs (tst_*) write their results to a file that is printed
# afterwards: Wine does not pass a QtTest program's console output through.
set -uo pipefail
dll_folders=$1
program=$2
shift 2

export WINEPREFIX=${TARNLINK_WINEPREFIX:-${TARNLINK_WINDOWS_CACHE:-$HOME/.cache/tarnlink-windows}/wineprefix}
# No Mono or Gecko installer prompts in a new prefix; no Wine chatter in the output.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=${WINEDEBUG:--all}
export WINEPATH=$(IFS=:; for folder in $dll_folders; do printf 'Z:%s;' "${folder//\//\\}"; done)
# The test's offscreen platform needs an X display under Wine; the Windows
# platform plugin draws there (scripts/test-windows.sh starts Xvfb).
[ "${QT_QPA_PLATFORM:-}" = offscreen ] && export QT_QPA_PLATFORM=windows
# QtTest's own limit per test function, as long as CTest's under Wine.
export QTEST_FUNCTION_TIMEOUT=${QTEST_FUNCTION_TIMEOUT:-900000}

case "$(basename "$program")" in
  tst_*)
    results=$(mktemp --suffix=.txt)
    trap 'rm -f "$results"' EXIT
    # A test stopped by CTest's time limit takes its Windows process along.
    wine "$program" "$@" -o "$results,txt" </dev/null &
    child=$!
    trap 'kill $child 2>/dev/null; pkill -f "$(basename "$program")" 2>/dev/null; exit 124' TERM INT
    wait $child
    status=$?
    tr -d '\r' < "$results"
    exit $status ;;
  *)
    exec wine "$program" "$@" ;;
esac
