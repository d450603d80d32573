#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs what is missing, builds, and runs every test through CTest; then
# runs the suites again under AddressSanitizer + UBSan and ThreadSanitizer
# (scripts/test-sanitizers.sh). TARNLINK_SANITIZERS=0 leaves those out for a
# quicker local run.
#   scripts/test.sh --quick   builds and runs only the host-labelled tests
#                             (no widgets, no VM, no package, no sanitizers;
#                             about a minute on two cores) for the
#                             edit-build-test loop; installs nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
case "${1:-}" in
  --quick)
    "$root/scripts/build.sh" "$root/build" -DTARNLINK_BUILD_TESTS=ON
    cd "$root/build"
    exec ctest -L host --output-on-failure -j"$(nproc)" ;;
  "") ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac
"$root/scripts/install-deps.sh" test
"$root/scripts/build.sh" "$root/build" -DTARNLINK_BUILD_TESTS=ON
(cd "$root/build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)")
if [ "${TARNLINK_SANITIZERS:-1}" != 0 ]; then
  "$root/scripts/test-sanitizers.sh" all
fi
