#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Tests the Windows programs under Wine on Debian 12:
#   1. builds the Windows programs with their test suites (scripts/build-windows.sh tests)
#      and runs the host- and GUI-labelled suites under Wine on an X server (Xvfb);
#   2. builds the zip (scripts/build-windows.sh), unpacks it into a fresh Wine prefix
#      and checks that the demo shows its window and that tarnlink-cli.exe answers.
# Suites that cannot run under Wine are listed, with the reason, in
# tests/WindowsLeftOut.cmake. Results: build-windows/test-results/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/windows/lib.sh"
out=${TARNLINK_WINDOWS_BUILD:-$root/build-windows}
results=$out/test-results
rm -rf "$results" && mkdir -p "$results"
export WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all

# A Wine prefix of its own, made before the first test so that its
# minute-long first start is not charged to a test's time limit.
export TARNLINK_WINEPREFIX=$windows_cache/wineprefix-tests
WINEPREFIX=$TARNLINK_WINEPREFIX wineboot -i >/dev/null 2>&1 || true

"$root/scripts/build-windows.sh" tests
echo "== Test suites under Wine"
status=0
xvfb-run -a -s "-screen 0 1600x1200x24" \
  ctest --test-dir "$out/target" -L 'host|gui' -j"${JOBS:-2}" --output-on-failure \
  --output-junit "$results/suites.xml" | tee "$results/suites.txt" || status=1

"$root/scripts/build-windows.sh"
"$root/scripts/windows/check-zip.sh" "$out" "$results" || status=1
[ $status -eq 0 ] && echo "Windows tests passed" || echo "Windows tests FAILED (see $results)"
exit $status
