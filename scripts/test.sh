#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest; then
# with TARNLINK_SANITIZERS=1, runs the suites again under AddressSanitizer +
# UBSan and ThreadSanitizer (scripts/test-sanitizers.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" test
"$root/scripts/build.sh"
(cd "$root/build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)")
if [ "${TARNLINK_SANITIZERS:-0}" = 1 ]; then
  "$root/scripts/test-sanitizers.sh" all
fi
