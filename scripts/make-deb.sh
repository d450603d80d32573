#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the Debian package from a build folder with CPack and checks it the
# way Debian checks its own: lintian (errors and warnings fail) and
# desktop-file-validate on the desktop entry inside.
#
# Usage: scripts/make-deb.sh [--no-build] [BUILD [OUTDIR]]
#   BUILD   build folder (default ./build; configured and built unless --no-build)
#   OUTDIR  where the .deb goes (default BUILD/package)
# Prints the path of the .deb as its last line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

build_first=1
if [ "${1:-}" = "--no-build" ]; then
  build_first=0
  shift
fi
build=${1:-$root/build}
out=${2:-$build/package}

if [ "$build_first" -eq 1 ]; then
  "$root/scripts/build.sh" "$build" >&2
fi
for tool in cpack dpkg-shlibdeps lintian desktop-file-validate; do
  command -v "$tool" >/dev/null \
    || { echo "make-deb: $tool is missing (scripts/install-deps.sh test installs it)" >&2; exit 1; }
done
build=$(cd "$build" && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)

rm -f "$out"/tarnlink_*.deb
(cd "$build" && cpack -G DEB -B "$out" >&2)
deb=$(ls "$out"/tarnlink_*.deb)

check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT
dpkg-deb -x "$deb" "$check"
desktop-file-validate "$check/usr/share/applications/tarnlink.desktop" >&2

# Remaining notes below warning level are explained in README (Debian package).
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" > "$check/lintian.txt" 2>&1 \
  || { cat "$check/lintian.txt" >&2; exit 1; }
cat "$check/lintian.txt" >&2
# Hardening notes are only informational to lintian; the programs must carry the flags.
# (A program whose every fortifiable call is proven in bounds has no __*_chk
# call and draws hardening-no-fortify-functions although it was built with
# the flag; lintian's documented false positive, answered with an override.)
if grep -q ": hardening-" "$check/lintian.txt"; then
  echo "make-deb: the programs lack hardening flags (see the lintian notes above)" >&2
  exit 1
fi

# The package carries the version the programs print.
package_version=$(dpkg-deb -f "$deb" Version)
program_version=$("$check/usr/bin/tarnlink-cli" --version | awk '{print $2}')
if [ "$package_version" != "$program_version" ]; then
  echo "make-deb: package version $package_version differs from the programs' $program_version" >&2
  exit 1
fi

echo "$deb"
