#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Photographs the look preview in a real X window (Xvfb) at 100 % and 200 % scale.
#   scripts/screenshot-look.sh [build-dir] [output-dir]
# Writes look-100.png and look-200.png into the output folder (default: build-dir/look-shots).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$build/look-shots}
preview=$build/tools/preview/tarnlink_preview
[ -x "$preview" ] || cmake --build "$build" --target tarnlink_preview
mkdir -p "$out"
for scale in 1 2; do
  QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale \
    xvfb-run -a -s "-screen 0 2200x1500x24" \
    "$preview" --screenshot "$out/look-${scale}00.png"
  echo "wrote $out/look-${scale}00.png"
done
