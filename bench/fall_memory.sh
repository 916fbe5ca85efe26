#!/bin/sh
# Peak memory of the endless fall run headless under auto-play, after 6,000 and after
# 60,000 frames: the kernel's high-water mark of the resident set (VmHWM) read as the game
# exits. Goal: the two within 2 MB (nothing grows with the length of the run). MB are 10^6
# bytes; the kernel counts in KiB.
# Usage: bench/fall_memory.sh [BUILD_DIR]
set -eu
build=${1:-build}
exe="$build/huebound"
[ -x "$exe" ] || { echo "no game at $exe" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
peak() {
  "$exe" --headless --scene 8 --autoplay --seed 7 --frames "$1" --data-dir "$work/data" >"$work/out" 2>/dev/null &
  pid=$!
  hwm=0
  while kill -0 "$pid" 2>/dev/null; do
    h=$(awk '/^VmHWM:/ {print $2}' /proc/$pid/status 2>/dev/null || echo 0)
    [ -n "$h" ] && [ "$h" -gt "$hwm" ] && hwm=$h
    grep -q '^State:.*Z' /proc/$pid/status 2>/dev/null && break
    sleep 0.02
  done
  wait "$pid"
  echo "$hwm"
}
short=$(peak 6000)
long=$(peak 60000)
awk -v s="$short" -v l="$long" -v o="$(cat "$work/out")" 'BEGIN {
  d = (l - s) * 1024 / 1e6
  printf "endless fall peak resident: %.1f MB after 6,000 frames, %.1f MB after 60,000 (%+.2f MB; goal: within 2 MB); run ended: %s\n", s * 1024 / 1e6, l * 1024 / 1e6, d, o
  exit (d > 2 || d < -2) }'
