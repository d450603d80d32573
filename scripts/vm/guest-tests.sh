#!/bin/sh
# Runs inside the test VM: each test program in turn, then one summary line.
# Usage: guest-tests.sh TESTPROGRAM...
export QT_QPA_PLATFORM=offscreen
passed=0
failed=0
for program in "$@"; do
  name=$(basename "$program")
  echo "==== $name"
  started=$(date +%s%N)
  if "$program"; then
    passed=$((passed + 1))
    echo "==== $name: passed ($(( ($(date +%s%N) - started) / 1000000 )) ms)"
  else
    failed=$((failed + 1))
    echo "==== $name: FAILED ($(( ($(date +%s%N) - started) / 1000000 )) ms)"
  fi
done
echo "vm: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
