#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the test suites with sanitizers and runs them; any report fails.
#   scripts/test-sanitizers.sh [address|thread|all]   (default: all)
# address: every host and gui suite with AddressSanitizer + UndefinedBehaviorSanitizer,
#          stopping at the first report (build folder build-asan);
# thread:  the suites labelled "threads" with ThreadSanitizer (build-tsan).
# The suppression files in tests/sanitizers/ name library frames only, each with its reason.
# ccache is used when it is installed; nothing needs it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
which=${1:-all}
supp=$root/tests/sanitizers

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# Shared by the build (it runs its own image generator) and the tests.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=0:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# ignore_noninstrumented_modules: Qt's libraries are not instrumented, so
# TSan cannot see their locks (futex-based) and would take every queued
# signal's hand-off between threads for a race; accesses made inside those
# libraries are not checked, every access in our code still is.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=$supp/tsan.supp:print_suppressions=0"

# Configures build-<name> with the sanitizer, builds the tests carrying
# `label` and runs them.
run_sanitized() {
  local name=$1 sanitizer=$2 label=$3
  local build=$root/build-$name
  local started=$SECONDS
  # -O1 -g1: line tables are all a sanitizer's report needs, and the
  # build takes much less time than with full debug information.
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
        -DTARNLINK_SANITIZE="$sanitizer" -DTARNLINK_BUILD_TESTS=ON "${launcher[@]}" >/dev/null
  local tests
  mapfile -t tests < <(cd "$build" && ctest -N -L "$label" | sed -n 's/^ *Test *#[0-9]*: *//p')
  cmake --build "$build" -j"$(nproc)" --target "${tests[@]}"
  local built=$SECONDS
  (cd "$build" && QT_QPA_PLATFORM=offscreen ctest -L "$label" --output-on-failure -j"$(nproc)")
  echo "sanitizer run $name: build $((built - started)) s, tests $((SECONDS - built)) s (${#tests[@]} suites)"
}

case "$which" in
  address|all) run_sanitized asan address 'host|gui' ;;&
  thread|all)
    # Qt's own event dispatcher instead of glib's: no thread wake-ups
    # through glib's eventfd.
    QT_NO_GLIB=1 run_sanitized tsan thread threads ;;
  address) ;;
  *) echo "usage: $0 [address|thread|all]" >&2; exit 2 ;;
esac
