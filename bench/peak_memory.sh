#!/bin/sh
# Peak memory of the game on the normal path, with SDL's software renderer: started as a
# player starts it (the opening scene, the loader preparing the art and sound, the home
# screen), then "Play levels", "Level 01", and the level played by the game's own auto-play
# until frame 1500. The run must end in the level (its outcome line says so), or the path
# was not walked and the figure is refused. Goal: at most 100 MB.
# Reports, for each of 3 runs and as min and median, the peak resident set (the kernel's
# high-water mark, shared library pages included) and the peak of the process's own
# anonymous memory (heap, textures, stacks), sampled every 20 ms.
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
# run.sh OUT EXE ARGS...: plays, samples /proc, writes "status hwm_kb anon_kb" to OUT and
# the game's stdout to OUT.stdout.
out=$1
shift
"$@" >"$out.stdout" 2>/dev/null &
pid=$!
hwm=0 anon=0
while [ -r /proc/$pid/status ]; do
  read -r h a <<EOF
$(awk '/^VmHWM:/ {h=$2} /^RssAnon:/ {a=$2} END {print h+0, a+0}' /proc/$pid/status 2>/dev/null)
EOF
  [ "${h:-0}" -gt "$hwm" ] && hwm=$h
  [ "${a:-0}" -gt "$anon" ] && anon=$a
  # A zombie keeps its status file: stop once the game has exited.
  grep -q '^State:.*Z' /proc/$pid/status 2>/dev/null && break
  sleep 0.02
done
wait $pid && status=0 || status=$?
echo "$status $hwm $anon" >"$out"
RUN

: >"$work/all"
for run in 1 2 3; do
  rm -rf "$work/data"
  # shellcheck disable=SC2086
  set -- sh "$work/run.sh" "$work/result" "$exe" --data-dir "$work/data" --windowed 540x960 --autoplay \
    --frames $frames $args
  if [ -n "${DISPLAY:-}" ]; then
    "$@"
  else
    command -v xvfb-run >/dev/null || { echo "no DISPLAY and no xvfb-run" >&2; exit 1; }
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  fi
  read -r status hwm anon <"$work/result"
  [ "$status" = 0 ] || { echo "run $run failed (status $status)" >&2; exit 1; }
  outcome=$(tail -n 1 "$work/result.stdout")
  case "$outcome" in
    playing*|won*|lost*|continue*) ;;
    *) echo "run $run did not reach the level (it said: \"$outcome\")" >&2; exit 1 ;;
  esac
  awk -v r="$run" -v h="$hwm" -v a="$anon" -v o="$outcome" 'BEGIN {
    printf "run %s: resident %.1f MB, own anonymous %.1f MB (%s)\n", r, h / 1024, a / 1024, o }'
  echo "$hwm $anon" >>"$work/all"
done
h1=$(cut -d' ' -f1 "$work/all" | sort -n | sed -n 1p) h2=$(cut -d' ' -f1 "$work/all" | sort -n | sed -n 2p)
a1=$(cut -d' ' -f2 "$work/all" | sort -n | sed -n 1p) a2=$(cut -d' ' -f2 "$work/all" | sort -n | sed -n 2p)
awk -v w="$what" -v f="$frames" -v h1="$h1" -v h2="$h2" -v a1="$a1" -v a2="$a2" 'BEGIN {
  printf "peak memory, %s, %d frames at 540x960, software renderer:\n", w, f
  printf "  resident       min %.1f MB median %.1f MB   (goal: at most 100 MB)\n", h1 / 1024, h2 / 1024
  printf "  own anonymous  min %.1f MB median %.1f MB\n", a1 / 1024, a2 / 1024 }'
