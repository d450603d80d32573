#!/usr/bin/env bash
# Time from starting a program to its main window being mapped, under a
# private Xvfb server; prints each run and the median.
# Usage: demo-start-to-map.sh PROGRAM [RUNS] (default 10 runs)
# The window is found by its title prefix "Tarnlink_".
set -euo pipefail
program=${1:?usage: demo-start-to-map.sh PROGRAM [RUNS]}
runs=${2:-10}
command -v Xvfb >/dev/null || { echo "Xvfb is not installed (scripts/install-deps.sh)" >&2; exit 2; }
command -v xwininfo >/dev/null || { echo "xwininfo is not installed" >&2; exit 2; }

scratch=$(mktemp -d)
display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$scratch"' EXIT
export DISPLAY=$display
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.05; done

mapped() {
  xwininfo -root -tree 2>/dev/null | grep -o '^ *0x[0-9a-f]* "Tarnlink_[^"]*"' | awk '{print $1}' |
    while read -r id; do
      xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && { echo yes; break; }
    done
}

times=()
for run in $(seq "$runs"); do
  # A fresh settings folder per run: every start is a first start.
  export XDG_CONFIG_HOME=$scratch/config-$run
  start=$(date +%s%N)
  "$program" >/dev/null 2>&1 &
  pid=$!
  until [ -n "$(mapped)" ]; do
    kill -0 "$pid" 2>/dev/null || { echo "run $run: program ended before its window was mapped" >&2; exit 1; }
    sleep 0.005
  done
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  kill "$pid"; wait "$pid" 2>/dev/null || true
  times+=("$ms")
  echo "run $run: ${ms} ms"
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}')
echo "median of $runs: ${median} ms"
