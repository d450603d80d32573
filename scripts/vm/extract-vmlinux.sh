#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Unpacks the ELF kernel from a bzImage: finds the payload's compression
# header and decompresses from there until the result is an ELF file.
# Usage: extract-vmlinux.sh BZIMAGE OUT
set -euo pipefail
in=${1:?usage: extract-vmlinux.sh BZIMAGE OUT}
out=${2:?usage: extract-vmlinux.sh BZIMAGE OUT}

is_elf() { [ "$(head -c4 "$1" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ]; }

try() {  # magic (grep -P pattern) and decompressor
  local magic=$1; shift
  local offset
  for offset in $(LC_ALL=C grep -obUaP "$magic" "$in" | cut -d: -f1); do
    tail -c +$((offset + 1)) "$in" | "$@" > "$out" 2>/dev/null || true
    if [ -s "$out" ] && is_elf "$out"; then
      return 0
    fi
  done
  return 1
}

try '\xfd\x37\x7a\x58\x5a\x00' xz -dc --single-stream && exit 0
try '\x28\xb5\x2f\xfd' zstd -qdc && exit 0
try '\x1f\x8b\x08' gzip -dc && exit 0
rm -f "$out"
echo "extract-vmlinux: no ELF payload found in $in" >&2
exit 1
