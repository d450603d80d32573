#!/bin/busybox sh
# SPDX-License-Identifier: Apache-2.0
# /init of the test VM's initramfs. Loads the HID and 9p modules, mounts the
# host's / read-only and the shared work folder read-write at the same path,
# chroots into the host's system, runs the job and powers off.
# Kernel parameters: tarnlink.rw=<folder shared read-write>
#                    tarnlink.job=<folder holding job.sh; gets rc and output>
/bin/busybox mkdir -p /proc /sys /dev /newroot
/bin/busybox mount -t proc proc /proc
/bin/busybox mount -t sysfs sysfs /sys
/bin/busybox mount -t devtmpfs devtmpfs /dev

say() { echo "vm-init: $*" > /dev/ttyS0; }
halt() { /bin/busybox poweroff -f; /bin/busybox reboot -f; }
fail() { say "$*"; halt; }

rw= ; job=
for arg in $(/bin/busybox cat /proc/cmdline); do
  case "$arg" in
    tarnlink.rw=*)  rw=${arg#tarnlink.rw=} ;;
    tarnlink.job=*) job=${arg#tarnlink.job=} ;;
  esac
done
[ -n "$rw" ] && [ -n "$job" ] || fail "missing tarnlink.rw or tarnlink.job"

for m in hid uhid hid-generic virtio_ring virtio virtio_pci_modern_dev \
         virtio_pci_legacy_dev virtio_pci 9pnet 9pnet_virtio netfs fscache 9p; do
  /bin/busybox insmod /modules/$m.ko || fail "insmod $m failed"
done

opts=trans=virtio,version=9p2000.L,msize=262144
/bin/busybox mount -t 9p -o $opts,ro,cache=loose hostroot /newroot || fail "mounting the host root failed"
/bin/busybox mount -t proc proc /newroot/proc
/bin/busybox mount -t sysfs sysfs /newroot/sys
/bin/busybox mount -t devtmpfs devtmpfs /newroot/dev
# The host's /tmp stays visible (read-only): the shared folder or the
# sources may live there. Writable scratch space is under /run.
/bin/busybox mount -t tmpfs -o mode=0755 tmpfs /newroot/run
/bin/busybox mkdir -p -m 1777 /newroot/run/tmp
/bin/busybox mkdir -p -m 0700 /newroot/run/home /newroot/run/user/0
/bin/busybox mkdir -p /newroot/dev/pts /newroot/dev/shm
/bin/busybox mount -t devpts devpts /newroot/dev/pts
/bin/busybox mount -t tmpfs tmpfs /newroot/dev/shm
# Last, so that none of the mounts above hides it.
/bin/busybox mkdir -p /newroot$rw 2>/dev/null
/bin/busybox mount -t 9p -o $opts,rw work /newroot$rw || fail "mounting $rw failed"

say "running $job/job.sh"
/bin/busybox chroot /newroot /usr/bin/env -i \
  PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin \
  HOME=/run/home TMPDIR=/run/tmp XDG_RUNTIME_DIR=/run/user/0 \
  /bin/sh -c "cd '$job' && /bin/sh ./job.sh > output 2>&1; echo \$? > rc.tmp && mv rc.tmp rc; sync"
say "job finished"
halt
