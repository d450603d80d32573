#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the register file fuzz targets with clang/libFuzzer and runs each one
# for a bounded time. Not part of CI.
#   scripts/fuzz-regs.sh [seconds per target, default 60] [build folder]
# Needs the Debian packages clang and libclang-rt-14-dev besides the usual
# build packages. A finding stops the run; the input that caused it is left
# as <build folder>/artifacts/<target>/crash-* (or leak-*, timeout-*, oom-*).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${2:-$root/build-fuzz}

CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz_regdefinition fuzz_regdump

# The targets run one after the other; each keeps its corpus in the build folder.
for target in fuzz_regdefinition fuzz_regdump; do
  seeds=$root/fuzz/seeds/${target#fuzz_}
  corpus=$build/corpus/$target
  artifacts=$build/artifacts/$target
  mkdir -p "$corpus" "$artifacts"
  echo "== $target for ${seconds}s"
  "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -dict="$root/fuzz/${target#fuzz_}.dict" -print_final_stats=1 \
    -artifact_prefix="$artifacts/" \
    "$corpus" "$seeds"
done
echo "fuzzing finished without findings"
