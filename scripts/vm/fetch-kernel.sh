#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Fetches the Debian kernel that linux-image-amd64 currently points at and
# unpacks what the test VM needs into CACHE/<version>/:
#   vmlinuz            the compressed kernel as shipped
#   vmlinux            the ELF image inside it (boots about twice as fast
#                      under emulation: no self-decompression)
#   modules/*.ko       the HID and virtio/9p modules, uncompressed
# Prints that folder. A second run reuses what is there.
# Usage: fetch-kernel.sh CACHE
set -euo pipefail

cache=${1:?usage: fetch-kernel.sh CACHE}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)

# Module names in the order the guest loads them.
modules=(hid uhid hid-generic virtio_ring virtio virtio_pci_modern_dev
         virtio_pci_legacy_dev virtio_pci 9pnet 9pnet_virtio netfs fscache 9p)

kernel_package() {
  apt-cache depends linux-image-amd64 2>/dev/null \
    | awk '/Depends: linux-image-[0-9]/ { print $2; exit }'
}

pkg=$(kernel_package)
if [ -z "$pkg" ]; then
  apt-get update -qq >&2
  pkg=$(kernel_package)
fi
[ -n "$pkg" ] || { echo "fetch-kernel: cannot resolve linux-image-amd64" >&2; exit 1; }

kver=${pkg#linux-image-}
dest=$cache/$kver
if [ -f "$dest/.complete" ]; then
  echo "$dest"
  exit 0
fi

work=$(mktemp -d "$cache/fetch.XXXXXX")
trap 'rm -rf "$work"' EXIT
# apt drops privileges to _apt for downloads; a private world-writable
# folder keeps it from warning about the cache folder's owner.
chmod 0777 "$work"
if ! (cd "$work" && apt-get download -q "$pkg" >&2); then
  # A stale package list may point at a version the mirror no longer has.
  apt-get update -qq >&2
  (cd "$work" && apt-get download -q "$pkg" >&2)
fi
deb=$(ls "$work"/*.deb)

patterns=("./boot/vmlinuz-$kver")
for m in "${modules[@]}"; do
  patterns+=("--wildcards" "./lib/modules/$kver/kernel/*/$m.ko*")
done
mkdir -p "$work/root"
dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$work/root" "${patterns[@]}"

mkdir -p "$work/out/modules"
cp "$work/root/boot/vmlinuz-$kver" "$work/out/vmlinuz"
for m in "${modules[@]}"; do
  ko=$(find "$work/root/lib/modules" -name "$m.ko*" | head -n1)
  [ -n "$ko" ] || { echo "fetch-kernel: module $m missing from $pkg" >&2; exit 1; }
  case "$ko" in
    *.ko.xz)  xz -dc "$ko" > "$work/out/modules/$m.ko" ;;
    *.ko.zst) zstd -qdc "$ko" > "$work/out/modules/$m.ko" ;;
    *.ko.gz)  gzip -dc "$ko" > "$work/out/modules/$m.ko" ;;
    *)        cp "$ko" "$work/out/modules/$m.ko" ;;
  esac
done

"$(dirname "$0")/extract-vmlinux.sh" "$work/out/vmlinuz" "$work/out/vmlinux" \
  || rm -f "$work/out/vmlinux"   # the runner falls back to vmlinuz

rm -rf "$dest"
mv "$work/out" "$dest"
touch "$dest/.complete"
echo "$dest"
