#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The zip as a user meets it: unpacked into a fresh Wine prefix, the demo
# must show its window and tarnlink-cli.exe must answer with the simulator.
#   check-zip.sh <build-windows folder> <results folder>
set -euo pipefail
[ -n "${DISPLAY:-}" ] || exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$@"
out=$1 results=$2
zip=$(ls "$out"/tarnlink-*-windows-x64.zip | head -n1)
work=$(mktemp -d)
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
export WINEPREFIX=$work/prefix WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
wineboot -i >/dev/null 2>&1 || true
unzip -q "$zip" -d "$work/unpacked"
folder=$(ls -d "$work"/unpacked/tarnlink-*)
failed=0

check() { # name, then the command; prints and keeps the output
  local name=$1; shift
  if "$@" > "$results/$name.txt" 2>&1; then echo "ok   $name"; else echo "FAIL $name"; cat "$results/$name.txt"; failed=1; fi
}
cli() { wine "$folder/tarnlink-cli.exe" "$@" | tr -d '\r'; }

check cli-version bash -c "$(declare -f cli); folder='$folder'; cli --version | grep -E '^tarnlink-cli [0-9]+\.[0-9]+'"
check cli-sim-reg-read bash -c "$(declare -f cli); folder='$folder'; cli --sim reg read sfr 0x00 | grep -xE '0x[0-9a-f]{2}'"

# The demo on the X server (scripts/test-windows.sh runs everything on one):
# its main window must be mapped, then a screenshot.
display_check() {
  wine "$folder/tarnlink-demo.exe" >/dev/null 2>&1 &
  local demo=$! waited=0
  until xwininfo -root -tree | grep -q '"Tarnlink'; do
    sleep 1; waited=$((waited + 1))
    [ $waited -lt 90 ] || { echo "no Tarnlink window after 90 s"; xwininfo -root -tree; return 1; }
  done
  sleep 3
  import -window root "$results/demo-under-wine.png"
  xwininfo -root -tree | grep '"Tarnlink'
  kill $demo 2>/dev/null || true
}
export -f display_check
export folder results
check demo-window bash -c display_check
exit $failed
