# SPDX-License-Identifier: Apache-2.0
# Shared by the clean-root checks (sourced, not run): a fresh Debian 12
# minbase root in a private mount namespace, as a new machine has it.
#
#   clean_root_enter_namespace "$0" "$@"   re-executes the script in its own
#                                          mount namespace (once)
#   clean_root_create WORKDIR              sets $root to a fresh copy of the
#                                          base root (debootstrapped once and
#                                          kept as WORKDIR/bookworm-minbase.tar),
#                                          with /proc, /dev/pts and DNS; removed
#                                          again when the script exits
#   in_root COMMAND...                     runs a command as root inside, with a
#                                          clean environment; in_root_command
#                                          holds the prefix for extra variables
#   clean_root_fail TEXT                   reports and exits 1
# TARNLINK_DEBIAN_MIRROR  mirror for debootstrap and apt (default deb.debian.org)
# Needs root (debootstrap, chroot, mounts) and the Debian mirror.

clean_root_name=$(basename "$0" .sh)
clean_root_mirror=${TARNLINK_DEBIAN_MIRROR:-http://deb.debian.org/debian}

clean_root_fail() {
  echo "$clean_root_name: FAILED: $*" >&2
  exit 1
}

# Whatever is mounted below disappears with this process, even when it is killed.
clean_root_enter_namespace() {
  [ "$(id -u)" -eq 0 ] || { echo "$clean_root_name: needs root (debootstrap, chroot)" >&2; exit 1; }
  if [ -z "${TARNLINK_CLEAN_ROOT_NS:-}" ]; then
    exec env TARNLINK_CLEAN_ROOT_NS=1 unshare --mount --propagation private -- "$@"
  fi
}

clean_root_base() {
  local work=$1 base=$1/bookworm-minbase.tar fresh
  if [ ! -f "$base" ]; then
    command -v debootstrap >/dev/null \
      || { echo "$clean_root_name: debootstrap is missing (scripts/install-deps.sh test installs it)" >&2; exit 1; }
    fresh=$(mktemp -d "$work/debootstrap.XXXXXX")
    echo "$clean_root_name: debootstrap bookworm (minbase) from $clean_root_mirror" >&2
    if ! debootstrap --variant=minbase bookworm "$fresh/root" "$clean_root_mirror" > "$fresh/log" 2>&1; then
      tail -n 30 "$fresh/log" >&2
      rm -rf --one-file-system "$fresh"
      exit 1
    fi
    tar -C "$fresh/root" -cf "$base.tmp" .
    mv "$base.tmp" "$base"
    rm -rf --one-file-system "$fresh"
  fi
  echo "$base"
}

clean_root_cleanup() {
  # Lazy: a program that lingers must not keep the copy from going away.
  umount -l "$root/dev/pts" 2>/dev/null || true
  umount -l "$root/proc" 2>/dev/null || true
  rm -rf --one-file-system "$root" || echo "$clean_root_name: could not remove $root" >&2
}

clean_root_create() {
  local work=$1 base
  mkdir -p "$work"
  work=$(cd "$work" && pwd)
  base=$(clean_root_base "$work")
  root=$(mktemp -d "$work/root.XXXXXX")
  trap clean_root_cleanup EXIT
  tar -C "$root" -xf "$base"
  mount -t proc proc "$root/proc"
  mkdir -p "$root/dev/pts"
  mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
  mkdir -p -m 0700 "$root/run/user/0"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  # chroot execs env, which execs the command: one process, one pid.
  in_root_command=(chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root
                   LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive)
}

in_root() { "${in_root_command[@]}" "$@"; }

# Waits until the program started by COMMAND... logs that its main window is
# shown (it must still be running then), then ends it. Up to LIMIT seconds.
# Usage: clean_root_wait_for_window NAME LOG LIMIT COMMAND...
clean_root_wait_for_window() {
  local name=$1 log=$2 limit=$3 pid started=$SECONDS
  shift 3
  "$@" > "$log" 2>&1 &
  pid=$!
  until grep -q "main window shown" "$log"; do
    if ! kill -0 "$pid" 2>/dev/null; then
      tail -n 40 "$log" >&2
      clean_root_fail "$name ended before its main window was shown"
    fi
    if [ $((SECONDS - started)) -ge "$limit" ]; then
      kill -KILL "$pid"
      tail -n 40 "$log" >&2
      clean_root_fail "$name did not show its window in $limit s"
    fi
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null || clean_root_fail "$name ended right after showing its window"
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$clean_root_name: $name showed its main window after $((SECONDS - started)) s"
}
