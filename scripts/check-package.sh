#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the Debian package and checks it fully: lintian and
# desktop-file-validate (scripts/make-deb.sh), then install, start and purge
# in a clean Debian 12 root (scripts/check-deb-clean-root.sh). Needs root and
# the Debian mirror; not part of scripts/test.sh (see README).
# Usage: scripts/check-package.sh [BUILD]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}

"$root/scripts/install-deps.sh" test
deb=$("$root/scripts/make-deb.sh" "$build" | tail -n 1)
"$root/scripts/check-deb-clean-root.sh" "$deb" "$build/clean-root"
