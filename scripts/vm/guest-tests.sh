#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Runs inside the test VM: each test program in turn, then one summary line.
# Usage: guest-tests.sh TESTPROGRAM...
# Each program runs on CPU 0 alone: a host's hidraw write to a uhid device
# returns once the report sits in the kernel's 32-event queue, and only the
# front-end's real-time read thread on the writer's own CPU is sure to empty
# that queue before the next write. On another vCPU it first waits for qemu
# to run that vCPU again, and under load the writer fills the queue meanwhile.
export QT_QPA_PLATFORM=offscreen
passed=0
failed=0
for program in "$@"; do
  name=$(basename "$program")
  echo "==== $name"
  started=$(date +%s%N)
  if taskset -c 0 "$program"; then
    passed=$((passed + 1))
    echo "==== $name: passed ($(( ($(date +%s%N) - started) / 1000000 )) ms)"
  else
    failed=$((failed + 1))
    echo "==== $name: FAILED ($(( ($(date +%s%N) - started) / 1000000 )) ms)"
  fi
done
# The kernel's only trace of output reports it dropped for a full queue.
echo "vm: uhid output reports dropped by the kernel: $(dmesg | grep -c 'Output queue is full')"
echo "vm: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
