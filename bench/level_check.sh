#!/bin/sh
# How long `huebound-levels check` takes over levels of many walls: a jump, an in-box and a
# cannon level of N walls each, set out in a grid that no wall overlaps (the game itself loads
# 8,000 walls in about 0.13 s). Prints the seconds each check takes and how many lines it found.
# A check that runs past LEVEL_CHECK_LIMIT seconds (default 120) is stopped and said so.
# Usage: bench/level_check.sh [BUILD_DIR] [N...] (default: build, 8000 and 60000).
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
sizes=${*:-8000 60000}
exe="$build/huebound-levels"
limit=${LEVEL_CHECK_LIMIT:-120}
[ -x "$exe" ] || { echo "no checker at $exe" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# level MODE N > FILE: N walls, 1.6 m apart across and 1 m up, from the origin up and right.
level() {
  awk -v mode="$1" -v n="$2" 'BEGIN {
    cols = int(sqrt(n)); if (cols < 1) cols = 1
    w = cols * 1.6; h = int((n + cols - 1) / cols) * 1.0
    printf "{\"name\": \"Many walls\", \"gameMode\": %d, \"randomTargetFactor\": %d,\n", mode, mode == 2 ? 2 : 1
    if (mode == 1) printf "\"ball\": {\"position\": [0, -2]}, \"outerFrame\": null,\n"
    if (mode == 2) printf "\"ball\": {\"position\": [-2, -2]}, \"outerFrame\": {\"min\": [-4, -4], \"max\": [%g, %g]},\n", w + 2, h + 2
    if (mode == 3) printf "\"cannon\": {\"position\": [-3, -3]}, \"outerFrame\": {\"min\": [-5, -5], \"max\": [%g, %g]},\n", w + 2, h + 2
    printf "\"walls\": [\n"
    for (i = 0; i < n; ++i)
      printf "  {\"position\": [%g, %g]}%s\n", (i % cols) * 1.6, int(i / cols) * 1.0, i + 1 < n ? "," : ""
    printf "]}\n"
  }'
}
for n in $sizes; do
  for mode in 1 2 3; do
    case $mode in 1) name=jump ;; 2) name=in-box ;; 3) name=cannon ;; esac
    file="$work/level-01.json"
    level $mode "$n" > "$file"
    start=$(date +%s%N)
    code=0
    timeout "$limit" "$exe" check "$file" > "$work/out" 2>/dev/null || code=$?
    ms=$(( ($(date +%s%N) - start) / 1000000 ))
    size="$n walls, $(( $(wc -c < "$file") / 1024 )) KiB"
    if [ "$code" -eq 124 ]; then
      echo "$name ($size): did not finish in $limit s"
    else
      echo "$name ($size): $((ms / 1000)).$(printf %03d $((ms % 1000))) s, $(wc -l < "$work/out") line(s)"
    fi
  done
done
