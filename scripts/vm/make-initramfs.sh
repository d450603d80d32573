#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the test VM's initramfs: static busybox, the guest init and the
# kernel modules from KERNELDIR/modules. Usage: make-initramfs.sh KERNELDIR OUT
set -euo pipefail
kdir=${1:?usage: make-initramfs.sh KERNELDIR OUT}
out=${2:?usage: make-initramfs.sh KERNELDIR OUT}
here=$(cd "$(dirname "$0")" && pwd)

busybox=$(command -v busybox || true)
[ -n "$busybox" ] || { echo "make-initramfs: busybox-static is not installed" >&2; exit 1; }
case "$(ldd "$busybox" 2>&1 || true)" in
  *"not a dynamic"*) ;;
  *) echo "make-initramfs: $busybox is not static (install busybox-static)" >&2; exit 1 ;;
esac

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/bin" "$tree/modules"
cp "$busybox" "$tree/bin/busybox"
cp "$here/guest-init.sh" "$tree/init"
chmod 0755 "$tree/init" "$tree/bin/busybox"
cp "$kdir"/modules/*.ko "$tree/modules/"
(cd "$tree" && find . | LC_ALL=C sort | "$busybox" cpio -o -H newc 2>/dev/null) | gzip -1 > "$out.tmp"
mv "$out.tmp" "$out"
