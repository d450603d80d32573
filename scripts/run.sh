#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs what is missing, builds, and starts Tarnlink (or the demo with: scripts/run.sh demo).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" run
"$root/scripts/build.sh"
if [ "${1:-}" = demo ]; then
  exec "$root/build/app/tarnlink-demo"
fi
exec "$root/build/app/tarnlink"
