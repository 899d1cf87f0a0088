#!/usr/bin/env bash
# The window's timing lines, which the window benchmarks wait for: --mark-first-frame prints
# its marker once, before anything else on standard output; --measure-frames then prints one
# JSON line with the CPU time per frame and the game quits on its own, with exit code 0. Both
# are refused headless. Skips (exit 77) where Xvfb is not installed.
# Usage: window_timing_test.sh GAME
set -u
game=$1
"$game" --headless --mark-first-frame >/dev/null 2>&1
[ $? -eq 2 ] || { echo "--mark-first-frame was accepted headless"; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb not installed: skipped"; exit 77; }
display=:$((500 + RANDOM % 400))
Xvfb "$display" -screen 0 720x1280x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
data=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$data"' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy SDL_RENDER_VSYNC=0 timeout 50 \
  "$game" --mark-first-frame --measure-frames 20 --data-dir "$data" \
  --set web.url_data=https://127.0.0.1:9/endpoints.json >"$data/out" 2>"$data/err"
code=$?
[ $code -eq 0 ] || { echo "exit code $code"; cat "$data/err"; exit 1; }
[ "$(sed -n 1p "$data/out")" = "idlemart: first frame presented" ] ||
  { echo "no marker first:"; cat "$data/out"; exit 1; }
[ "$(grep -c 'first frame presented' "$data/out")" -eq 1 ] || { echo "marker repeated"; exit 1; }
sed -n 2p "$data/out" | grep -Eq '^\{"program":"idlemart",.*"frames":20,.*"cpu_ms_per_frame":[0-9.e+-]+' ||
  { echo "no measure line:"; cat "$data/out"; exit 1; }
[ "$(wc -l <"$data/out")" -eq 2 ] || { echo "extra output:"; cat "$data/out"; exit 1; }
echo "marker first, then one measure line; quit by itself"
