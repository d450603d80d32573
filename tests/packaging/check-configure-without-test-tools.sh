#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# A machine that has only what building and running need must configure
# Tarnlink: hides every test-only program (in a private mount namespace),
# then configures with tests
# off, which must succeed, and with tests on, which must fail naming the
# missing program's package.
# Usage: check-configure-without-test-tools.sh SOURCE WORKDIR
set -euo pipefail
source=${1:?usage: check-configure-without-test-tools.sh SOURCE WORKDIR}
work=${2:?usage: check-configure-without-test-tools.sh SOURCE WORKDIR}

if [ -z "${TARNLINK_TOOLS_HIDDEN:-}" ]; then
  namespace=(unshare --mount --propagation private)
  [ "$(id -u)" -eq 0 ] || namespace=(unshare --mount --map-root-user --propagation private)
  exec env TARNLINK_TOOLS_HIDDEN=1 "${namespace[@]}" -- "$0" "$@"
fi

rm -rf "$work"
mkdir -p "$work"
# An overlay whose top layer holds a whiteout per tool: the program folders
# stay as they are, the tools are simply not there.
whiteouts=$work/whiteouts
mkdir -p "$whiteouts"
# Every program a test requires at configure (the tarnlink_require_tool calls),
# and the ones only separate scripts run.
mapfile -t required < <(grep -rhoE --include=CMakeLists.txt --include='*.cmake' --exclude-dir='build*' \
                          'tarnlink_require_tool\([A-Z_]+ [^ )]+' "$source" \
                        | grep -v '^tarnlink_require_tool(var ' | awk '{print $2}' | sort -u)
if [ "${#required[@]}" -eq 0 ]; then
  echo "configure-without-test-tools: found no tarnlink_require_tool call" >&2
  exit 1
fi
for tool in "${required[@]}" Xvfb xvfb-run debootstrap xwininfo xdotool import; do
  mknod "$whiteouts/$tool" c 0 0
done
# The system's program folders, any other folder on PATH that holds one of
# the tools (a machine may link them into /usr/local/bin), and PostgreSQL's
# own program folders, where the configure step also looks.
folders=(/usr/bin /usr/sbin /usr/lib/postgresql/*/bin)
for tool in "${required[@]}"; do
  found=$(command -v "$tool" || true)
  [ -n "$found" ] && folders+=("$(dirname "$found")")
done
for dir in $(printf '%s\n' "${folders[@]}" | sort -u); do
  [ -d "$dir" ] && mount -t overlay overlay -o "lowerdir=$whiteouts:$dir" "$dir"
done
for tool in "${required[@]}"; do
  if command -v "$tool" >/dev/null; then
    echo "configure-without-test-tools: could not hide $tool" >&2
    exit 1
  fi
done

configure() {
  cmake -S "$source" -B "$work/$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DTARNLINK_BUILD_TESTS=$2" \
    > "$work/$1.log" 2>&1
}

if ! configure tests-off OFF; then
  cat "$work/tests-off.log" >&2
  echo "configure-without-test-tools: FAILED: configuring with tests off needs a test tool" >&2
  exit 1
fi
echo "configure-without-test-tools: tests off: configured"

if configure tests-on ON; then
  echo "configure-without-test-tools: FAILED: tests on configured without the test tools" >&2
  exit 1
fi
if ! grep -qE "not found; the tests need it .* Install the Debian package [a-z0-9.+-]+" \
     <(tr -s ' \n' ' ' < "$work/tests-on.log"); then
  cat "$work/tests-on.log" >&2
  echo "configure-without-test-tools: FAILED: the error does not name the package to install" >&2
  exit 1
fi
echo "configure-without-test-tools: tests on: refused, naming the package"
rm -rf "$work"
