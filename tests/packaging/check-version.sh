#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# `PROGRAM --version` prints "NAME VERSION" and exits 0, without a display.
# Usage: check-version.sh PROGRAM NAME VERSION
set -euo pipefail
program=${1:?usage: check-version.sh PROGRAM NAME VERSION}
name=$2
version=$3
status=0
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --version) || status=$?
if [ "$status" -ne 0 ]; then
  echo "check-version: $name --version exited with $status" >&2
  exit 1
fi
if [ "$output" != "$name $version" ]; then
  echo "check-version: $name --version printed '$output', expected '$name $version'" >&2
  exit 1
fi
echo "check-version: $output"
