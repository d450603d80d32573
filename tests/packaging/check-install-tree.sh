#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs BUILD into a fresh PREFIX and compares the files there with the
# expected list (plus EXTRA entries); checks the desktop entry, the manual
# pages and that the programs are executables.
# Usage: check-install-tree.sh BUILD PREFIX EXPECTED-LIST [EXTRA...]
set -euo pipefail
build=${1:?} prefix=${2:?} expected=${3:?}
shift 3

rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" > /dev/null

status=0
diff -u --label expected --label installed \
  <( { grep -v '^#' "$expected"; printf '%s\n' "$@"; } | sed '/^$/d' | LC_ALL=C sort) \
  <(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort) \
  || { echo "install tree differs from $expected" >&2; status=1; }

desktop-file-validate "$prefix/share/applications/tarnlink.desktop" || status=1
for page in "$prefix"/share/man/man1/*.1.gz; do
  gzip -t "$page" || status=1
done
for program in "$prefix"/bin/*; do
  [ -x "$program" ] || { echo "not executable: $program" >&2; status=1; }
done
exit "$status"
