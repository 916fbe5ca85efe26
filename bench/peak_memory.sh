#!/bin/sh
# Peak memory of the game along a player's path: started as a player starts it (the opening
# scene, the loader preparing the art and sound, the home screen), then "Play levels",
# "Level 12", and the level played by the game's own auto-play until the last frame. The
# save it starts from has levels 1 to 11 won, so level 12 is open on the first page (and no
# other button there could be tapped by that name). The run must end in a level (its outcome
# line says so), or the path was not walked and the figure is refused. Goal: at most 80 MB (10^6 bytes) resident, with SDL's software
# renderer and with its GL one.
# The game keeps its prepared art and sound in a cache of the script's own (a temporary
# XDG_CACHE_HOME), never the user's: a first start runs with that cache emptied before it,
# a warm start with the cache as the first start just before it left it. Runs interleave
# (first, warm, first, warm, ...) so a busy moment of the machine falls on both kinds.
# Reports, for RUNS runs of each (default 5) and as min and median, the peak resident set
# (the kernel's high-water mark, shared library pages included) and the peak of the
# process's own anonymous memory (heap, textures, stacks), sampled every 20 ms. Figures are
# in MB (10^6 bytes); the kernel counts in KiB. With PEAK_TRACE=DIR each run's samples
# ("ms resident_kib anonymous_kib") are kept in DIR, to see when the peak comes.
# Usage: bench/peak_memory.sh [BUILD_DIR] [RENDERERS]   RENDERERS: "software opengl" (default)
# Starts an Xvfb through xvfb-run when there is no DISPLAY.
set -eu
build=${1:-build}
renderers=${2:-software opengl}
runs=${RUNS:-5}
exe="$build/huebound"
saves="$build/huebound-save"
[ -x "$exe" ] || { echo "no game at $exe" >&2; exit 1; }
[ -x "$saves" ] || { echo "no save tool at $saves" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export XDG_CACHE_HOME="$work/cache"
trace=${PEAK_TRACE:-}
[ -z "$trace" ] || mkdir -p "$trace"
frames=1200

# The taps wait long enough for the loader on a slow machine; each names a button.
cat >"$work/path.txt" <<'PATH'
400 button tap Play levels
480 button tap Level 12
PATH

cat >"$work/run.sh" <<'RUN'
#!/bin/sh
# run.sh OUT TRACE EXE ARGS...: plays, samples /proc, writes "status hwm_kib anon_kib" to
# OUT, the game's stdout to OUT.stdout and, when TRACE is not empty, the samples to TRACE.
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

# A save with levels 1 to 11 won (one star each) and the first-level tip already seen.
seed_save() {
  rm -rf "$work/data"
  "$saves" write --dir "$work/data" --key saveStars --json '[1,1,1,1,1,1,1,1,1,1,1,1]' >/dev/null
  "$saves" write --dir "$work/data" --key saveFirstTimeNormal --json false >/dev/null
}

# play RENDERER KIND RUN: one run; its figures go to $work/RENDERER-KIND.
play() {
  renderer=$1 kind=$2 run=$3
  seed_save
  file=${trace:+$trace/$renderer-$kind-$run.txt}
  set -- sh "$work/run.sh" "$work/result" "$file" "$exe" --data-dir "$work/data" --windowed 540x960 --autoplay \
    --frames $frames --scene 0 --input "$work/path.txt"
  if [ -n "${DISPLAY:-}" ]; then
    SDL_RENDER_DRIVER=$renderer "$@"
  else
    command -v xvfb-run >/dev/null || { echo "no DISPLAY and no xvfb-run" >&2; exit 1; }
    SDL_RENDER_DRIVER=$renderer xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  fi
  read -r status hwm anon <"$work/result"
  [ "$status" = 0 ] || { echo "$renderer $kind run $run failed (status $status)" >&2; exit 1; }
  outcome=$(tail -n 1 "$work/result.stdout")
  case "$outcome" in
    playing*|won*|lost*|continue*) ;;
    *) echo "$renderer $kind run $run did not reach level 12 (it said: \"$outcome\")" >&2; exit 1 ;;
  esac
  awk -v w="$renderer" -v k="$kind" -v r="$run" -v h="$hwm" -v a="$anon" -v o="$outcome" 'BEGIN {
    printf "%s, %s start, run %s: resident %.1f MB, own anonymous %.1f MB (%s)\n", w, k, r, h * 1024 / 1e6, a * 1024 / 1e6, o }'
  echo "$hwm $anon" >>"$work/$renderer-$kind"
}

for renderer in $renderers; do
  run=1
  while [ "$run" -le "$runs" ]; do
    rm -rf "$XDG_CACHE_HOME"
    play "$renderer" first "$run"
    # A warm start that found the cache empty would be another first start.
    [ -n "$(ls -A "$XDG_CACHE_HOME/huebound/prepared" 2>/dev/null)" ] || { echo "the first start kept no cache" >&2; exit 1; }
    play "$renderer" warm "$run"
    run=$((run + 1))
  done
done

echo "peak memory, opening, home, level select, level 12 to frame $frames at 540x960, $runs runs each (goal: at most 80 MB resident):"
median=$(((runs + 1) / 2))
for renderer in $renderers; do
  for kind in first warm; do
    f="$work/$renderer-$kind"
    h1=$(cut -d' ' -f1 "$f" | sort -n | sed -n 1p) hm=$(cut -d' ' -f1 "$f" | sort -n | sed -n ${median}p)
    a1=$(cut -d' ' -f2 "$f" | sort -n | sed -n 1p) am=$(cut -d' ' -f2 "$f" | sort -n | sed -n ${median}p)
    case $kind in first) label="first start (empty cache)" ;; *) label="warm start (cache filled)" ;; esac
    awk -v w="$renderer" -v l="$label" -v h1="$h1" -v hm="$hm" -v a1="$a1" -v am="$am" 'BEGIN {
      printf "  %-8s %-26s resident min %.1f MB median %.1f MB   own anonymous min %.1f MB median %.1f MB\n",
        w, l, h1 * 1024 / 1e6, hm * 1024 / 1e6, a1 * 1024 / 1e6, am * 1024 / 1e6 }'
  done
done
