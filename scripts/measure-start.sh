#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Start time (process start to the main window mapped) and resident memory of
# a Tarnlink program under Xvfb, median of N runs.
#   scripts/measure-start.sh [program] [runs]    (default build/app/tarnlink, 10;
#                                                 build/app/tarnlink-demo works too)
# Extra environment for the program can be given as usual, e.g.
#   QT_XCB_GL_INTEGRATION=xcb_glx scripts/measure-start.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/app/tarnlink}
runs=${2:-10}
# The window title carries the version the program reports ("tarnlink 2.0.0.5").
title="Tarnlink_V$("$program" --version | awk '{print $2}')"
# The demo marks its window title.
[ "$(basename "$program")" = tarnlink-demo ] && title="$title [simulated adapters]"

home=$(mktemp -d)
xvfb=""
trap '[ -n "$xvfb" ] && kill $xvfb 2>/dev/null && wait $xvfb 2>/dev/null; rm -rf "$home"' EXIT
# A display of its own, well away from the ones other tools use.
for number in $(seq 300 399); do
  [ -e "/tmp/.X$number-lock" ] && continue
  Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do
    kill -0 $xvfb 2>/dev/null || break
    xwininfo -display ":$number" -root >/dev/null 2>&1 && kill -0 $xvfb 2>/dev/null && break 2
    sleep 0.05
  done
  kill $xvfb 2>/dev/null || true
  wait $xvfb 2>/dev/null || true
  xvfb=""
done
[ -n "$xvfb" ] || { echo "no Xvfb display could be started" >&2; exit 1; }
display=":$number"

starts=()
rss=()
for _ in $(seq "$runs"); do
  begin=$(date +%s%N)
  DISPLAY=$display XDG_CONFIG_HOME=$home "$program" >/dev/null 2>"$home/stderr" &
  pid=$!
  until xwininfo -display "$display" -name "$title" 2>/dev/null | grep -q IsViewable; do
    kill -0 $pid 2>/dev/null || { echo "program ended before its window showed:" >&2; cat "$home/stderr" >&2; exit 1; }
  done
  end=$(date +%s%N)
  sleep 0.5
  starts+=($(( (end - begin) / 1000000 )))
  rss+=($(awk '/VmRSS/ {print int($2 / 1024)}' /proc/$pid/status))
  kill $pid; wait $pid 2>/dev/null || true
done
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : int((v[NR/2]+v[NR/2+1])/2)}'; }
echo "start to window: median $(median "${starts[@]}") ms (${starts[*]})"
echo "resident memory: median $(median "${rss[@]}") MB (${rss[*]})"
