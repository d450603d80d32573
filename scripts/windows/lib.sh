# SPDX-License-Identifier: Apache-2.0
# Shared by the Windows build and test scripts: where the cross-built
# third-party libraries live and how apt reaches Debian's source packages.

windows_cache=${TARNLINK_WINDOWS_CACHE:-$HOME/.cache/tarnlink-windows}
windows_sudo=""
[ "$(id -u)" -ne 0 ] && windows_sudo=sudo

# apt-get source needs deb-src lines for the mirror the machine already uses;
# they go into a file of their own so the machine's lists stay untouched.
windows_enable_sources() {
  local list=/etc/apt/sources.list.d/tarnlink-deb-src.sources
  [ -f "$list" ] && return 0
  local uri suite_line
  uri=$(grep -h -m1 -E '^(URIs:|deb )' /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null \
        | grep -v security | head -n1 | awk '{print ($1=="deb") ? $2 : $2}')
  [ -n "$uri" ] || uri=http://deb.debian.org/debian
  case "$uri" in \[*) uri=$(grep -h -m1 '^deb ' /etc/apt/sources.list | awk '{print $3}') ;; esac
  suite_line="Suites: bookworm bookworm-updates"
  printf 'Types: deb-src\nURIs: %s\n%s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$uri" "$suite_line" | $windows_sudo tee "$list" >/dev/null
  $windows_sudo apt-get update -qq
}

# Version of a source package as apt would fetch it, e.g. 5.15.8+dfsg-11+deb12u3
windows_source_version() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'
}

# Unpacks a Debian source package into $2 (a folder of its own) and prints
# the unpacked tree's path.
windows_fetch_source() {
  local package=$1 into=$2
  mkdir -p "$into"
  (cd "$into" && apt-get source -qq --download-only "$package" >/dev/null 2>&1 || apt-get source -qq --download-only "$package")
  [ -d "$into/tree" ] || (cd "$into" && dpkg-source -x ./*.dsc tree >/dev/null)
  echo "$into/tree"
}
