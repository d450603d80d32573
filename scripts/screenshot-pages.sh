#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Photographs the demo's main window with each work page showing (simulated
# adapters connected) in a real X window (Xvfb) at 100 % and 200 % scale.
#   scripts/screenshot-pages.sh [build-dir] [output-dir]
# Writes <page>-100.png / <page>-200.png shots into the output folder
# (default: build-dir/page-shots/100 and .../200).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$build/page-shots}
demo=$build/app/tarnlink-demo
[ -x "$demo" ] || cmake --build "$build" --target tarnlink-demo
for scale in 1 2; do
  mkdir -p "$out/${scale}00"
  QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale \
    xvfb-run -a -s "-screen 0 2200x1500x24" \
    "$demo" --screenshot "$out/${scale}00" \
    "$root/tests/regs/fixtures/rf_ana_bank.ini" "$root/tests/regs/fixtures/rf_dig_8bit.ini"
done
