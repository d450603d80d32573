#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the Windows programs on Debian 12 and packs them:
#   scripts/build-windows.sh          tarnlink.exe, tarnlink-demo.exe, tarnlink-cli.exe with
#                                     their DLLs and Qt plugins, zipped, and an NSIS installer
#   scripts/build-windows.sh tests    the same build with the test programs (for scripts/test-windows.sh)
#   scripts/build-windows.sh programs the programs only, not packed
# The first run cross-builds Qt and the other libraries (about an hour on two
# cores); later runs reuse them (scripts/windows/build-deps.sh).
# Output: build-windows/tarnlink-<version>-windows-x64.zip and -setup.exe.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/windows/lib.sh"
mode=${1:-package}
with_tests=OFF
[ "$mode" = tests ] && with_tests=ON
# ccache, where installed, keeps rebuilds short (and replays warnings).
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
out=${TARNLINK_WINDOWS_BUILD:-$root/build-windows}
jobs=${JOBS:-$(nproc)}
triple=x86_64-w64-mingw32

"$root/scripts/windows/build-deps.sh" all
qt=$("$root/scripts/windows/build-deps.sh" qt | tail -n1)
hidapi=$("$root/scripts/windows/build-deps.sh" hidapi | tail -n1)
libpcap=$("$root/scripts/windows/build-deps.sh" libpcap | tail -n1)

# The pictures are drawn at build time by a program of the build machine.
cmake -S "$root" -B "$out/host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNLINK_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$out/host" --target tarnlink_imagegen -j"$jobs"

PKG_CONFIG_LIBDIR="$hidapi/lib/pkgconfig:$libpcap/lib/pkgconfig" \
cmake -S "$root" -B "$out/target" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/TarnlinkWindowsToolchain.cmake" \
  -DTARNLINK_WINDOWS_PREFIXES="$qt;$hidapi;$libpcap" \
  -DTARNLINK_HOST_IMAGEGEN="$out/host/resources/tarnlink_imagegen" \
  -DTARNLINK_BUILD_TESTS=$with_tests "${launcher[@]}" >/dev/null
cmake --build "$out/target" -j"$jobs"
[ "$mode" = package ] || exit 0

version=$(sed -n 's/^project(Tarnlink VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
name=tarnlink-$version-windows-x64
stage=$out/$name
rm -rf "$stage"
cmake --install "$out/target" --prefix "$stage" >/dev/null
"$root/scripts/windows/deploy.sh" "$stage" "$qt" "$hidapi" "$libpcap"

rm -f "$out/$name.zip"
(cd "$out" && zip -qr9 "$name.zip" "$name")
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$out/$name-setup.exe" \
  "$root/packaging/windows/tarnlink.nsi"
echo "Windows programs: $out/$name.zip"
echo "Installer:        $out/$name-setup.exe"
