#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs what Tarnlink needs on Debian 12:
#   scripts/install-deps.sh run    building and running
#   scripts/install-deps.sh test   that, and what the tests and tools need (default)
#   scripts/install-deps.sh windows  the MinGW-w64 cross build, Wine and NSIS
# Only packages that are missing are installed, so a second run is quick.
set -euo pipefail

purpose=${1:-test}
case "$purpose" in
  run|test|windows) ;;
  *) echo "usage: $0 [run|test|windows]" >&2; exit 2 ;;
esac

packages=(
  build-essential cmake ninja-build pkg-config
  qtbase5-dev qtbase5-dev-tools libqt5serialport5-dev
  # Job records: Qt SQL and its SQLite and PostgreSQL drivers, loaded at run time
  libqt5sql5-sqlite libqt5sql5-psql
  # the RF page's statistics plot
  libqt5charts5-dev
  libhidapi-dev libudev-dev
  # Translations: lrelease/lupdate at build time, Qt's own Chinese catalog at run time
  qttools5-dev qttools5-dev-tools qttranslations5-l10n
  fonts-font-awesome
  # <linux/uhid.h> for the uhid front-end, built with everything else
  linux-libc-dev
)
# Extra packages an area needs (one package name per line, # for comments).
# packages-test-*.txt hold what only tests and development tools need.
for list in "$(dirname "$0")"/packages-*.txt; do
  [ -f "$list" ] || continue
  case "$(basename "$list")" in
    packages-test-*) [ "$purpose" = test ] || continue ;;
    packages-windows.txt) [ "$purpose" = windows ] || continue ;;
  esac
  while read -r pkg _; do
    [ -n "$pkg" ] && [ "${pkg:0:1}" != "#" ] && packages+=("$pkg")
  done < "$list"
done

missing=()
for pkg in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  # tshark's setup asks whether non-root users may capture; answer "no"
  # beforehand so the install never stops for a question.
  if command -v debconf-set-selections >/dev/null; then
    echo "wireshark-common wireshark-common/install-setuid boolean false" | $SUDO debconf-set-selections
  fi
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
