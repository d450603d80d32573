#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Photographs the register workspace in a real X window (Xvfb): a 32-bit and
# an 8-bit page of the Chinese (GBK) fixture files, after a read of all registers.
#   scripts/screenshot-regs.sh [build-dir] [output-dir]
# Writes regs-1.png (32-bit page), regs-2.png (8-bit page) and regs-3.png (a
# file with problems), each with a -never-read, a -failed, a -search, a -diff
# (compared with a dump), a -watch and a -history companion, into the output folder (default:
# build-dir/regs-shots). QT_SCALE_FACTOR=2 in the environment gives 200 %.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$build/regs-shots}
demo=$build/tools/regdemo/tarnlink_regdemo
[ -x "$demo" ] || cmake --build "$build" --target tarnlink_regdemo
mkdir -p "$out"
fixtures=$root/tests/regs/fixtures
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 2600x1600x24" \
  "$demo" --screenshot "$out/regs" "$fixtures/rf_ana_bank.ini" "$fixtures/rf_dig_8bit.ini" \
  "$fixtures/rf_dig_bank.ini"
