#!/usr/bin/env bash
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

deb=${1:?usage: check-deb-clean-root.sh DEB [WORKDIR]}
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")
[ -f "$deb" ] || { echo "clean-root: $deb not found" >&2; exit 1; }
work=${2:-$(dirname "$deb")/clean-root}
mirror=${TARNLINK_DEBIAN_MIRROR:-http://deb.debian.org/debian}
[ "$(id -u)" -eq 0 ] || { echo "clean-root: needs root (debootstrap, chroot)" >&2; exit 1; }

# Own mount namespace: whatever is mounted below disappears with this
# process, even when it is killed.
if [ -z "${TARNLINK_CLEAN_ROOT_NS:-}" ]; then
  exec env TARNLINK_CLEAN_ROOT_NS=1 unshare --mount --propagation private -- "$0" "$deb" "$work"
fi

mkdir -p "$work"
work=$(cd "$work" && pwd)
base=$work/bookworm-minbase.tar
started=$(date +%s)

if [ ! -f "$base" ]; then
  command -v debootstrap >/dev/null \
    || { echo "clean-root: debootstrap is missing (scripts/install-deps.sh test installs it)" >&2; exit 1; }
  fresh=$(mktemp -d "$work/debootstrap.XXXXXX")
  echo "clean-root: debootstrap bookworm (minbase) from $mirror"
  if ! debootstrap --variant=minbase bookworm "$fresh/root" "$mirror" > "$fresh/log" 2>&1; then
    tail -n 30 "$fresh/log" >&2
    rm -rf --one-file-system "$fresh"
    exit 1
  fi
  tar -C "$fresh/root" -cf "$base.tmp" .
  mv "$base.tmp" "$base"
  rm -rf --one-file-system "$fresh"
fi

root=$(mktemp -d "$work/root.XXXXXX")
cleanup() {
  # Lazy: a program that lingers must not keep the copy from going away.
  umount -l "$root/dev/pts" 2>/dev/null || true
  umount -l "$root/proc" 2>/dev/null || true
  rm -rf --one-file-system "$root" || echo "clean-root: could not remove $root" >&2
}
trap cleanup EXIT
tar -C "$root" -xf "$base"
mount -t proc proc "$root/proc"
mkdir -p "$root/dev/pts"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
mkdir -p -m 0700 "$root/run/user/0"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
package=/tmp/$(basename "$deb")

# chroot execs env, which execs the command: one process, one pid.
in_root_command=(chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root
                 LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive)
in_root() { "${in_root_command[@]}" "$@"; }
fail() { echo "clean-root: FAILED: $*" >&2; exit 1; }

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

# A GUI program is up once it logs that its main window is shown; it must
# still be running then. Waits up to 120 s (a loaded machine, a cold cache).
starts_offscreen() {
  local program=$1 log=$root/tmp/$1.log pid waited=0
  "${in_root_command[@]}" QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="tarnlink.app.debug=true" \
    XDG_RUNTIME_DIR=/run/user/0 "$program" > "$log" 2>&1 &
  pid=$!
  until grep -q "main window shown" "$log"; do
    if ! kill -0 "$pid" 2>/dev/null; then
      cat "$log" >&2
      fail "$program ended before its main window was shown"
    fi
    [ "$waited" -lt 1200 ] || { kill -KILL "$pid"; cat "$log" >&2; fail "$program did not show its window in 120 s"; }
    sleep 0.1
    waited=$((waited + 1))
  done
  kill -0 "$pid" 2>/dev/null || fail "$program ended right after showing its window"
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
  echo "clean-root: $program started on the offscreen platform"
}
starts_offscreen tarnlink
starts_offscreen tarnlink-demo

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
