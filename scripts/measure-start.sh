#!/usr/bin/env bash
# Start time (process start to the main window mapped) and resident memory of
# a Tarnlink program under Xvfb, median of N runs.
#   scripts/measure-start.sh [program] [runs]    (default build/app/tarnlink, 10)
# Extra environment for the program can be given as usual, e.g.
#   QT_XCB_GL_INTEGRATION=xcb_glx scripts/measure-start.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/app/tarnlink}
runs=${2:-10}
title="Tarnlink_V2.0.0.5"

home=$(mktemp -d)
# Xvfb picks a free display itself and writes its number once it is ready.
mkfifo "$home/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$home/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$home"' EXIT
read -r -t 20 number <"$home/display" || { echo "Xvfb did not start" >&2; exit 1; }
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
