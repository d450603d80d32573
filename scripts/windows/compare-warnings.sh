#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Compares the compiler warnings of the Windows build with the Linux build's:
# both build every library and program of this tree (no tests) from scratch,
# with the same warning options. Warnings on files of this tree that only the
# Windows build gives are printed, and the exit status is 1. Warnings in the
# headers of Qt and the other libraries are not ours and are left out.
#   scripts/windows/compare-warnings.sh [work folder, default build-windows/warnings]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-$root/build-windows/warnings}
# Paths relative to the tree in ccache's keys: builds in other folders hit too.
export CCACHE_BASEDIR=$root
mkdir -p "$work"
jobs=${JOBS:-$(nproc)}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

rm -rf "$work/linux" "$work/windows"
cmake -S "$root" -B "$work/linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNLINK_BUILD_TESTS=OFF \
  "${launcher[@]}" >/dev/null
cmake --build "$work/linux" -j"$jobs" > "$work/linux.log" 2>&1
TARNLINK_WINDOWS_BUILD="$work/windows" "$root/scripts/build-windows.sh" programs > "$work/windows.log" 2>&1

# "file: message [-Wflag]" for each warning on a file of this tree, the line
# left out (the two builds may place one warning on different lines).
warnings() {
  sed -n "s|^\\(\\.\\./\\)*\\($root/\\)\\{0,1\\}\\([^:/][^:]*\\):[0-9]*:[0-9]*: warning: \\(.*\\)|\\3: \\4|p" "$1" \
    | { grep -v '^/' || true; } | sort -u
}
warnings "$work/linux.log" > "$work/linux-warnings.txt"
warnings "$work/windows.log" > "$work/windows-warnings.txt"
echo "Linux build: $(wc -l < "$work/linux-warnings.txt") warnings on files of this tree"
echo "Windows build: $(wc -l < "$work/windows-warnings.txt") warnings on files of this tree"
if comm -13 "$work/linux-warnings.txt" "$work/windows-warnings.txt" > "$work/windows-only.txt" \
   && [ -s "$work/windows-only.txt" ]; then
  echo "Only in the Windows build:"
  cat "$work/windows-only.txt"
  exit 1
fi
echo "The Windows build gives no warning beyond the Linux build's"
