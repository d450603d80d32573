#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The real-kernel HID test run: fetches the kernel (cached), builds the
# initramfs, boots the VM with BUILD shared read-write and runs the given
# test programs inside. Fails when the VM cannot boot, a test fails or the
# time limit is hit.
# Usage: vm-test.sh BUILD TESTPROGRAM...
# TARNLINK_VM_CACHE chooses the kernel cache (default BUILD/vm-cache);
# TARNLINK_VM_TIME_LIMIT the limit in seconds for the VM (default 300).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: vm-test.sh BUILD TESTPROGRAM...}
shift
[ $# -gt 0 ] || { echo "vm-test: no test programs given" >&2; exit 2; }
build=$(cd "$build" && pwd)
cache=${TARNLINK_VM_CACHE:-$build/vm-cache}
limit=${TARNLINK_VM_TIME_LIMIT:-300}

start=$(date +%s%N)
kernel=$("$here/fetch-kernel.sh" "$cache")
"$here/make-initramfs.sh" "$kernel" "$build/vm-initramfs.cpio.gz"
prepared_ms=$(( ($(date +%s%N) - start) / 1000000 ))
echo "vm-test: kernel $(basename "$kernel"), ready to boot after ${prepared_ms} ms"

status=0
"$here/run-vm.sh" --work "$build" --kernel "$kernel" \
  --initramfs "$build/vm-initramfs.cpio.gz" --time-limit "$limit" \
  -- sh "$here/guest-tests.sh" "$@" || status=$?
total_ms=$(( ($(date +%s%N) - start) / 1000000 ))
echo "vm-test: exit status $status, wall time $((total_ms / 1000)).$(printf %03d $((total_ms % 1000))) s"
exit "$status"
