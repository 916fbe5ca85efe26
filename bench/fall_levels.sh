#!/bin/sh
# The fall levels 37 to 48 played by the game itself: `huebound --headless --scene N
# --autoplay --seed S` for each level and seed, counting the runs that end won. Frames to
# win (min, median, max over the same seeds) come from the suite's run of the same levels:
#   HUEBOUND_FALL_SEEDS=20 build/test_content --gtest_filter='*ShippedFallLevel*'
# Usage: bench/fall_levels.sh [BUILD_DIR] [SEEDS] (default: build, 20).
set -eu
build=${1:-build}
seeds=${2:-20}
exe="$build/huebound"
[ -x "$exe" ] || { echo "no game at $exe" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
all=0
for scene in $(seq 45 56); do
  won=0
  for seed in $(seq 1 "$seeds"); do
    out=$("$exe" --headless --scene "$scene" --autoplay --seed "$seed" --frames 20000 --data-dir "$work/$scene" 2>/dev/null)
    case "$out" in won*) won=$((won + 1)) ;; esac
  done
  echo "level $((scene - 8)) (scene $scene): won $won of $seeds seeds"
  [ "$won" -eq "$seeds" ] || all=1
done
exit $all
