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
# One X server for everything below: Wine's desktop process is started with
# the prefix and draws every window of the tests on its display.
[ -n "${DISPLAY:-}" ] || exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$@"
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
cmake --build "$out/host" --target tarnlink_simserial

serial=$(mktemp -d)
helpers=()
cleanup() {
  [ ${#helpers[@]} -gt 0 ] && kill "${helpers[@]}" 2>/dev/null
  WINEPREFIX=$TARNLINK_WINEPREFIX wineserver -k >/dev/null 2>&1
  rm -rf "$serial"
}
trap cleanup EXIT
# Wine forgets its hardware registry when its server stops: keep one running.
WINEPREFIX=$TARNLINK_WINEPREFIX wineserver -p

# map_com <n> <pseudo-terminal>: COM<n> of the Wine prefix, listed like a real port
map_com() {
  ln -sfn "$2" "$TARNLINK_WINEPREFIX/dosdevices/com$1"
  WINEPREFIX=$TARNLINK_WINEPREFIX wine reg add 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' \
    /v "TarnlinkTest$1" /t REG_SZ /d "COM$1" /f >/dev/null 2>&1
}
wait_for() { local i; for i in $(seq 50); do [ -e "$1" ] && return 0; sleep 0.1; done; return 1; }

# A null-modem pair for the serial port suite.
socat pty,raw,echo=0,link="$serial/near" pty,raw,echo=0,link="$serial/far" &
helpers+=($!)
wait_for "$serial/near" && wait_for "$serial/far"
map_com 11 "$serial/near"
map_com 12 "$serial/far"
export TARNLINK_TEST_SERIAL_PAIR=COM11:COM12

# The simulated chip on a pseudo-terminal, for the tool's UART link.
"$out/host/tools/simserial/tarnlink_simserial" > "$serial/chip" &
helpers+=($!)
wait_for "$serial/chip"; sleep 0.5
map_com 13 "$(head -n1 "$serial/chip")"

echo "== Test suites under Wine"
status=0
# GUI suites one at a time: they share the X display, and with it the focus.
ctest --test-dir "$out/target" -L host -LE gui -j"${JOBS:-2}" --output-on-failure \
  --output-junit "$results/host.xml" | tee "$results/host.txt" || status=1
ctest --test-dir "$out/target" -L gui -j1 --output-on-failure \
  --output-junit "$results/gui.xml" | tee "$results/gui.txt" || status=1
cp "$out/target/windows-left-out.txt" "$results/"

"$root/scripts/build-windows.sh"
echo "== The tool over a Wine COM port to the simulated chip"
stage=$(ls -d "$out"/tarnlink-*-windows-x64 | head -n1)
uart() { WINEPREFIX=$TARNLINK_WINEPREFIX wine "$stage/tarnlink-cli.exe" --link uart --port COM13 "$@" | tr -d '\r'; }
if uart reg write sfr 0x20 0x5a > "$results/uart.txt" 2>&1 && uart reg read sfr 0x20 >> "$results/uart.txt" 2>&1 \
   && [ "$(tail -n1 "$results/uart.txt")" = 0x5a ]; then
  echo "ok   uart-reg-write-read"
else
  echo "FAIL uart-reg-write-read"; cat "$results/uart.txt"; status=1
fi

"$root/scripts/windows/check-zip.sh" "$out" "$results" || status=1
[ $status -eq 0 ] && echo "Windows tests passed" || echo "Windows tests FAILED (see $results)"
exit $status
