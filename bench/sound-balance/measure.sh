#!/usr/bin/env bash
# The loudness a player hears in the menus and in play: the game's real mixer output,
# written by SDL's disk audio driver, over SECONDS (default 60) of the home screen, of the
# level select (whose music source plays at half the home volume) and of an autoplayed
# endless run, as RMS in dBFS (16-bit stereo at 44.1 kHz). Needs Xvfb.
#   bench/sound-balance/measure.sh [build dir] [seconds]
set -euo pipefail
BUILD=${1:-build}
SECONDS_EACH=${2:-60}
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
FRAMES=$((SECONDS_EACH * 60))

run() {  # name, then the game's arguments
  local name=$1; shift
  # A cache of the bench's own (the player's is left alone), warm after the first run.
  XDG_CACHE_HOME="$OUT/cache" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$OUT/$name.raw" \
    xvfb-run -a -s "-screen 0 1200x1100x24" "$BUILD/huebound" --data-dir "$OUT/data-$name" \
    --windowed 540x960 --seed 7 --frames "$FRAMES" "$@" >/dev/null 2>&1 || true
}
run menu --scene 1
run select --scene 3
run play --scene 5 --autoplay

python3 - "$OUT" <<'PY'
import math, struct, sys, os
level = {}
for name in ("menu", "select", "play"):
    data = open(os.path.join(sys.argv[1], name + ".raw"), "rb").read()
    n = len(data) // 2
    samples = struct.unpack("<%dh" % n, data[: n * 2])
    # Skip the first second: the opening fade and the loader.
    skip = 44100 * 2
    body = samples[skip:] or samples
    rms = math.sqrt(sum(s * s for s in body) / len(body)) / 32768.0
    level[name] = 20 * math.log10(rms) if rms > 0 else -999
    print("%s: %.1f s, RMS %.2f dBFS" % (name, len(samples) / 88200.0, level[name]))
# What the player hears change as play starts from each menu.
for name in ("menu", "select"):
    print("%s vs play: %+.2f dB" % (name, level[name] - level["play"]))
PY
