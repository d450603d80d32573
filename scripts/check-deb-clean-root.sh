#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs the Tarnlink package into a clean Debian 12 root (debootstrap
# minbase, chroot) with apt, as a user would, and checks it there: the
# files are in place, `tarnlink-cli --help` runs (when the package has it),
# `tarnlink` and `tarnlink-demo` start on the offscreen platform; then the
# package is purged and must leave none of its files behind.
#
# Needs root (chroot, mounts) and the Debian mirror. The first run
# debootstraps a base root (about 40 MB) and keeps it as a tarball in
# WORKDIR; later runs start from a fresh copy of it.
#
# Usage: scripts/check-deb-clean-root.sh DEB [WORKDIR]
#   WORKDIR  default: the .deb's folder/clean-root
# TARNLINK_DEBIAN_MIRROR  mirror for debootstrap and apt (default deb.debian.org)
set -euo pipefail
. "$(dirname "$0")/clean-root-lib.sh"

deb=${1:?usage: check-deb-clean-root.sh DEB [WORKDIR]}
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")
[ -f "$deb" ] || { echo "clean-root: $deb not found" >&2; exit 1; }
work=${2:-$(dirname "$deb")/clean-root}
clean_root_enter_namespace "$0" "$deb" "$work"
started=$(date +%s)

clean_root_create "$work"
cp "$deb" "$root/tmp/"
package=/tmp/$(basename "$deb")
fail() { clean_root_fail "$@"; }

echo "clean-root: installing $(basename "$deb")"
in_root apt-get update -q
# Without recommended packages: the package's own dependencies must suffice.
in_root sh -c "cd /tmp && apt-get install -y -q --no-install-recommends ./$(basename "$package")"
in_root dpkg-query -W -f='${Status}\n' tarnlink | grep -q "install ok installed" \
  || fail "tarnlink is not installed"
in_root dpkg -L tarnlink > "$root/tmp/files"
for path in /usr/bin/tarnlink /usr/share/applications/tarnlink.desktop \
            /usr/share/icons/hicolor/128x128/apps/tarnlink.png \
            /usr/lib/udev/rules.d/70-tarnlink.rules /usr/share/doc/tarnlink/copyright; do
  [ -f "$root$path" ] || fail "$path missing after install"
done

if [ -x "$root/usr/bin/tarnlink-cli" ]; then
  echo "clean-root: tarnlink-cli --help"
  in_root tarnlink-cli --help || fail "tarnlink-cli --help exited with $?"
else
  echo "clean-root: the package has no tarnlink-cli"
fi

# A GUI program is up once it logs that its main window is shown; up to
# 120 s (a loaded machine, a cold cache).
for program in tarnlink tarnlink-demo; do
  clean_root_wait_for_window "$program" "$root/tmp/$program.log" 120 \
    "${in_root_command[@]}" QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="tarnlink.app.debug=true" \
    XDG_RUNTIME_DIR=/run/user/0 "$program"
done

echo "clean-root: purging tarnlink"
in_root apt-get purge -y -q tarnlink
in_root dpkg-query -W -f='${Status}\n' tarnlink 2>/dev/null | grep -q "install ok installed" \
  && fail "tarnlink still installed after purge"
left=0
while read -r path; do
  if [ -f "$root$path" ] || [ -L "$root$path" ]; then
    echo "clean-root: left behind: $path" >&2
    left=1
  fi
done < "$root/tmp/files"
[ "$left" -eq 0 ] || fail "files of the package remain after purge"

echo "clean-root: passed in $(( $(date +%s) - started )) s"
