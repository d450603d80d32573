#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Boots the test VM, runs one shell command inside it and returns its exit
# status. The guest's root is the host's / (read-only); WORKDIR is shared
# read-write at the same path, so host-built programs run unchanged.
#
# Usage: run-vm.sh [options] -- COMMAND...
#   --work DIR       folder shared read-write (required; holds the job files)
#   --kernel DIR     unpacked kernel from fetch-kernel.sh (required)
#   --initramfs F    initramfs from make-initramfs.sh (required)
#   --time-limit S   hard limit for boot + command + power-off (default 300)
#   --smp N          virtual CPUs (default 2)
#   --memory MB      guest memory (default 1024)
# Exit status: the command's, or 2 when the VM did not run the command to the
# end (boot failure, crash, time limit).
set -euo pipefail

work= ; kernel= ; initramfs= ; limit=300 ; smp=2 ; memory=1024
while [ $# -gt 0 ]; do
  case "$1" in
    --work) work=$2; shift 2 ;;
    --kernel) kernel=$2; shift 2 ;;
    --initramfs) initramfs=$2; shift 2 ;;
    --time-limit) limit=$2; shift 2 ;;
    --smp) smp=$2; shift 2 ;;
    --memory) memory=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "run-vm: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -n "$work" ] && [ -n "$kernel" ] && [ -n "$initramfs" ] && [ $# -gt 0 ] \
  || { echo "usage: run-vm.sh --work DIR --kernel DIR --initramfs FILE [--time-limit S] -- COMMAND..." >&2; exit 2; }
work=$(cd "$work" && pwd)
case "$work" in *[[:space:]]*) echo "run-vm: $work: paths with spaces are not supported" >&2; exit 2 ;; esac
command -v qemu-system-x86_64 >/dev/null \
  || { echo "run-vm: qemu-system-x86_64 is not installed" >&2; exit 2; }

# The ELF image skips the kernel's self-decompression, which is slow under TCG.
image=$kernel/vmlinux
[ -f "$image" ] || image=$kernel/vmlinuz

job=$(mktemp -d "$work/vm-job.XXXXXX")
trap 'rm -rf "$job"' EXIT
{
  echo "set -e"
  printf '%q ' "$@"
  echo
} > "$job/job.sh"

# KVM here may be a slow software hypervisor; multi-threaded TCG is
# predictable everywhere. no_timer_check: on a loaded host the emulated CPU
# can miss the kernel's boot-time timer interrupt check, which then panics
# ("IO-APIC + timer doesn't work!"); the emulated timer is fine.
start=$(date +%s%N)
set +e
timeout --kill-after=10 "$limit" qemu-system-x86_64 \
  -nodefaults -no-user-config -no-reboot \
  -accel tcg,thread=multi -machine pc -cpu max -smp "$smp" -m "$memory" \
  -display none -monitor none -serial "file:$job/console.log" \
  -kernel "$image" -initrd "$initramfs" \
  -append "console=ttyS0 panic=-1 no_timer_check quiet loglevel=3 mitigations=off tarnlink.rw=$work tarnlink.job=$job" \
  -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
  -virtfs "local,path=$work,mount_tag=work,security_model=none,multidevs=remap" \
  < /dev/null
qemu_status=$?
set -e
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
elapsed=$((elapsed_ms / 1000)).$(printf %03d $((elapsed_ms % 1000)))

echo "---- VM console ----"
cat "$job/console.log" 2>/dev/null || true
echo "---- command output ----"
cat "$job/output" 2>/dev/null || true
echo "--------------------"

if [ "$qemu_status" -eq 124 ] || [ "$qemu_status" -eq 137 ]; then
  echo "run-vm: VM stopped at the time limit of ${limit}s" >&2
  exit 2
fi
if [ ! -f "$job/rc" ]; then
  echo "run-vm: the VM did not run the command to the end (qemu status $qemu_status)" >&2
  exit 2
fi
rc=$(cat "$job/rc")
echo "run-vm: command exited with $rc; VM wall time ${elapsed}s"
exit "$rc"
