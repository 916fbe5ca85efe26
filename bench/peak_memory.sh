#!/bin/sh
# Peak memory of the game on the normal path, with SDL's software renderer: started as a
# player starts it (the opening scene, the loader preparing the art and sound, the home
# screen), then "Play levels", "Level 01", and the level played by the game's own auto-play
# until frame 1500. The run must end in the level (its outcome line says so), or the path
# was not walked and the figure is refused. Goal: at most 100 MB.
# The game keeps its prepared art and sound in a cache of the script's own (a temporary
# XDG_CACHE_HOME), never the user's: a first start runs with that cache emptied before each
# run, a warm start with the cache as the last first start left it.
# Reports, for 3 runs of each and as min and median, the peak resident set (the kernel's
# high-water mark, shared library pages included) and the peak of the process's own
# anonymous memory (heap, textures, stacks), sampled every 20 ms. With PEAK_TRACE=DIR each
# run's samples ("ms resident_kb anonymous_kb") are kept in DIR, to see when the peak comes.
# Usage: bench/peak_memory.sh [BUILD_DIR] [SCENE]   SCENE plays that scene directly instead.
# Starts an Xvfb through xvfb-run when there is no DISPLAY.
set -eu
build=${1:-build}
scene=${2:-}
exe="$build/huebound"
[ -x "$exe" ] || { echo "no game at $exe" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-software}
export XDG_CACHE_HOME="$work/cache"
trace=${PEAK_TRACE:-}
[ -z "$trace" ] || mkdir -p "$trace"
frames=1500

# The taps wait long enough for the loader on a slow machine; each names a button.
cat >"$work/path.txt" <<'PATH'
400 button tap Play levels
480 button tap Level 01
PATH
if [ -n "$scene" ]; then
  args="--scene $scene"
  what="scene $scene"
else
  args="--scene 0 --input $work/path.txt"
  what="opening, loader, home, level 1"
fi

cat >"$work/run.sh" <<'RUN'
#!/bin/sh
# run.sh OUT TRACE EXE ARGS...: plays, samples /proc, writes "status hwm_kb anon_kb" to OUT,
# the game's stdout to OUT.stdout and, when TRACE is not empty, the samples to TRACE.
out=$1 trace=$2
shift 2
"$@" >"$out.stdout" 2>/dev/null &
pid=$!
hwm=0 anon=0 start=$(date +%s%N)
while [ -r /proc/$pid/status ]; do
  read -r h r a <<EOF
$(awk '/^VmHWM:/ {h=$2} /^VmRSS:/ {r=$2} /^RssAnon:/ {a=$2} END {print h+0, r+0, a+0}' /proc/$pid/status 2>/dev/null)
EOF
  [ "${h:-0}" -gt "$hwm" ] && hwm=$h
  [ "${a:-0}" -gt "$anon" ] && anon=$a
  [ -z "$trace" ] || echo "$((($(date +%s%N) - start) / 1000000)) ${r:-0} ${a:-0}" >>"$trace"
  # A zombie keeps its status file: stop once the game has exited.
  grep -q '^State:.*Z' /proc/$pid/status 2>/dev/null && break
  sleep 0.02
done
wait $pid && status=0 || status=$?
echo "$status $hwm $anon" >"$out"
RUN

# play KIND RUN: one run; its figures go to $work/KIND.
play() {
  kind=$1 run=$2
  rm -rf "$work/data"
  file=${trace:+$trace/$kind-$run.txt}
  # shellcheck disable=SC2086
  set -- sh "$work/run.sh" "$work/result" "$file" "$exe" --data-dir "$work/data" --windowed 540x960 --autoplay \
    --frames $frames $args
  if [ -n "${DISPLAY:-}" ]; then
    "$@"
  else
    command -v xvfb-run >/dev/null || { echo "no DISPLAY and no xvfb-run" >&2; exit 1; }
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  fi
  read -r status hwm anon <"$work/result"
  [ "$status" = 0 ] || { echo "$kind run $run failed (status $status)" >&2; exit 1; }
  outcome=$(tail -n 1 "$work/result.stdout")
  case "$outcome" in
    playing*|won*|lost*|continue*) ;;
    *) echo "$kind run $run did not reach the level (it said: \"$outcome\")" >&2; exit 1 ;;
  esac
  awk -v k="$kind" -v r="$run" -v h="$hwm" -v a="$anon" -v o="$outcome" 'BEGIN {
    printf "%s start, run %s: resident %.1f MB, own anonymous %.1f MB (%s)\n", k, r, h / 1024, a / 1024, o }'
  echo "$hwm $anon" >>"$work/$kind"
}

for run in 1 2 3; do
  rm -rf "$XDG_CACHE_HOME"
  play first "$run"
done
# A warm start that found the cache empty would be another first start.
[ -n "$(ls -A "$XDG_CACHE_HOME/huebound/prepared" 2>/dev/null)" ] || { echo "the first start kept no cache" >&2; exit 1; }
for run in 1 2 3; do play warm "$run"; done

echo "peak memory, $what, $frames frames at 540x960, software renderer (goal: at most 100 MB resident):"
for kind in first warm; do
  h1=$(cut -d' ' -f1 "$work/$kind" | sort -n | sed -n 1p) h2=$(cut -d' ' -f1 "$work/$kind" | sort -n | sed -n 2p)
  a1=$(cut -d' ' -f2 "$work/$kind" | sort -n | sed -n 1p) a2=$(cut -d' ' -f2 "$work/$kind" | sort -n | sed -n 2p)
  case $kind in first) label="first start (empty cache)" ;; *) label="warm start (cache filled)" ;; esac
  awk -v l="$label" -v h1="$h1" -v h2="$h2" -v a1="$a1" -v a2="$a2" 'BEGIN {
    printf "  %-26s resident min %.1f MB median %.1f MB   own anonymous min %.1f MB median %.1f MB\n",
      l, h1 / 1024, h2 / 1024, a1 / 1024, a2 / 1024 }'
done
