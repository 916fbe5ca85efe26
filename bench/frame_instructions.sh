#!/bin/sh
# A level's headless frame against the Box2D step inside it, by instructions (callgrind):
# the timed frames of bench/level_frame, whole, and b2World::Step within them.
# Goals: level 12 (scene 20) at most 1.6, endless cannon (scene 7) at most 2.5.
# Run: bench/frame_instructions.sh [BUILD_DIR, default build] [SCENE ...]
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
scenes=${*:-20 7}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for scene in $scenes; do
  HUEBOUND_BENCH_SCENE=$scene valgrind --tool=callgrind --callgrind-out-file="$out/cg.$scene" \
    --toggle-collect='*TimedFrames*' "$build/bench/level_frame" 3 >/dev/null 2>&1
  callgrind_annotate --inclusive=yes "$out/cg.$scene" 2>/dev/null | awk -v scene="$scene" '
    { gsub(",", "", $1) }
    /TimedFrames\(\)/ && !frame { frame = $1 }
    /b2World::Step\(/ && !step { step = $1 }
    END {
      frames = 3 * 1200
      printf "scene %s: frame %.0f instructions, Box2D step %.0f, frame / step %.2f\n", scene, frame / frames, step / frames, step ? frame / step : 0
    }'
done
