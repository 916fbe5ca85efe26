#!/bin/sh
# Peak memory of the game playing a play scene in a window for 1200 frames (20 s at 60 Hz)
# by its own auto-play. Goal: at most 120 MB. Reports the peak resident set (the kernel's
# high-water mark, shared library pages included) and the peak of the process's own
# anonymous memory (heap, textures the driver keeps, stacks), sampled every 50 ms.
# Usage: bench/peak_memory.sh [BUILD_DIR] [SCENE ...]   (default: build, and the first
# scene that exists of 8 5 9 99). Starts an Xvfb through xvfb-run when there is no DISPLAY.
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
scenes=${*:-"8 5 9 99"}
exe="$build/huebound"
[ -x "$exe" ] || { echo "no game at $exe" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

cat >"$work/run.sh" <<'RUN'
#!/bin/sh
# run.sh EXE DATA SCENE OUT: plays, samples /proc, writes "status hwm_kb anon_kb" to OUT.
"$1" --data-dir "$2" --windowed 540x960 --scene "$3" --autoplay --frames 1200 >/dev/null 2>&1 &
pid=$!
hwm=0 anon=0
while [ -r /proc/$pid/status ]; do
  set -- "$@" $(awk '/^VmHWM:/ {h=$2} /^RssAnon:/ {a=$2} END {print h+0, a+0}' /proc/$pid/status 2>/dev/null)
  [ "${5:-0}" -gt "$hwm" ] && hwm=$5
  [ "${6:-0}" -gt "$anon" ] && anon=$6
  set -- "$1" "$2" "$3" "$4"
  # A zombie keeps its status file: stop once the game has exited.
  grep -q '^State:.*Z' /proc/$pid/status 2>/dev/null && break
  sleep 0.05
done
wait $pid && status=0 || status=$?
echo "$status $hwm $anon" >"$4"
RUN

for scene in $scenes; do
  if [ -n "${DISPLAY:-}" ]; then
    sh "$work/run.sh" "$exe" "$work/data" "$scene" "$work/result"
  else
    command -v xvfb-run >/dev/null || { echo "no DISPLAY and no xvfb-run" >&2; exit 1; }
    xvfb-run -a -s "-screen 0 1280x1024x24" sh "$work/run.sh" "$exe" "$work/data" "$scene" "$work/result"
  fi
  read -r status hwm anon <"$work/result"
  [ "$status" = 2 ] && continue  # no such scene: try the next
  [ "$status" = 0 ] || { echo "scene $scene failed (status $status)" >&2; exit 1; }
  awk -v s="$scene" -v h="$hwm" -v a="$anon" 'BEGIN {
    printf "peak memory, scene %s, 1200 frames at 540x960: resident %.1f MB, own anonymous %.1f MB (goal: at most 120 MB)\n",
      s, h / 1024, a / 1024 }'
  exit 0
done
echo "none of the scenes $scenes exists" >&2
exit 1
