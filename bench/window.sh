#!/usr/bin/env bash
# The window's figures under a virtual display, each against the bare SDL window measured in
# the same run.
#
#   bench/window.sh cold [RUNS]     cold start: launch to the first presented frame's marker,
#                                   median of RUNS (10) alternating runs of each program
#   bench/window.sh cpu [FRAMES]    the process's CPU time per frame at the full shop (FRAMES
#                                   600, vsync off, all threads), on the renderer SDL picks and
#                                   on SDL's software renderer, as a share of the 16.7 ms budget
#
# Programs from build/ (BUILD to change), the full shop from bench/data/full-shop
# (IDLEMART_FULL_SHOP to change). Audio goes to SDL's dummy driver in both programs.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD:-build}
game=$build/app/idlemart
bare=$build/bench/bench_bare_window
shop=${IDLEMART_FULL_SHOP:-bench/data/full-shop}
marker="idlemart: first frame presented"
# No game server: the start-up's requests fail at once instead of waiting on the network.
no_server=(--set web.url_data=https://127.0.0.1:9/endpoints.json)

for program in "$game" "$bare"; do
  [ -x "$program" ] || { echo "missing $program: build first (scripts/build)" >&2; exit 2; }
done
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 2; }

scratch=$(mktemp -d)
display=:$((100 + RANDOM % 400))
Xvfb "$display" -screen 0 1080x1920x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$scratch"' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

# Milliseconds from launching "$@" to its marker line; the program is then asked to quit.
time_to_marker() {
  local fifo=$scratch/out start line found=0
  rm -f "$fifo"
  mkfifo "$fifo"
  start=$EPOCHREALTIME
  "$@" >"$fifo" 2>>"$scratch/stderr.log" &
  local pid=$!
  exec 3<"$fifo"
  # A program that never shows its first frame fails the run instead of hanging it.
  while IFS= read -r -t 30 -u 3 line; do
    if [ "$line" = "$marker" ]; then found=1; break; fi
  done
  local stop=$EPOCHREALTIME
  exec 3<&-
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ $found -eq 1 ] || { echo "no marker from $1:" >&2; cat "$scratch/stderr.log" >&2; exit 1; }
  awk -v a="$start" -v b="$stop" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

cold() {
  local runs=${1:-10} i
  : >"$scratch/bare.ms"
  : >"$scratch/game.ms"
  # One of each first, unmeasured: both then start with the libraries in the page cache.
  time_to_marker "$bare" >/dev/null
  time_to_marker "$game" --mark-first-frame --data-dir "$scratch/warm" "${no_server[@]}" >/dev/null
  for i in $(seq "$runs"); do
    time_to_marker "$bare" >>"$scratch/bare.ms"
    time_to_marker "$game" --mark-first-frame --data-dir "$scratch/data$i" "${no_server[@]}" \
      >>"$scratch/game.ms"
  done
  local b g
  b=$(median <"$scratch/bare.ms")
  g=$(median <"$scratch/game.ms")
  echo "bare window ms: $(tr '\n' ' ' <"$scratch/bare.ms")"
  echo "idlemart ms:    $(tr '\n' ' ' <"$scratch/game.ms")"
  awk -v b="$b" -v g="$g" -v n="$runs" 'BEGIN {
    printf "cold start, median of %d: idlemart %.1f ms, bare window %.1f ms, ratio %.2f\n", n, g, b, g / b }'
}

share() {
  awk -v l="$1" 'BEGIN {
    match(l, /"cpu_ms_per_frame":[0-9.eE+-]+/); v = substr(l, RSTART + 19, RLENGTH - 19)
    printf "%.2f %% of 16.7 ms", v / (1000 / 60) * 100 }'
}

cpu() {
  local frames=${1:-600} renderer line_bare line_game
  [ -e "$shop/save.db" ] || { echo "no full shop in $shop (set IDLEMART_FULL_SHOP)" >&2; exit 2; }
  for renderer in default software; do
    local env=(SDL_RENDER_VSYNC=0)
    # SDL would otherwise show the software renderer's pixels through an OpenGL texture.
    [ "$renderer" = software ] && env+=(SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0)
    rm -rf "$scratch/shop"
    cp -r "$shop" "$scratch/shop"
    line_bare=$(env "${env[@]}" "$bare" --frames "$frames" | tail -n 1)
    line_game=$(env "${env[@]}" "$game" --measure-frames "$frames" --data-dir "$scratch/shop" \
      "${no_server[@]}" 2>>"$scratch/stderr.log" | tail -n 1)
    echo "$renderer: $line_game ($(share "$line_game"))"
    echo "$renderer: $line_bare ($(share "$line_bare"))"
  done
}

case ${1:-} in
  cold) cold "${2:-10}" ;;
  cpu) cpu "${2:-600}" ;;
  *) echo "usage: bench/window.sh cold [RUNS] | cpu [FRAMES]" >&2; exit 2 ;;
esac
