#!/usr/bin/env bash
# Under a virtual display the game opens a window and quits cleanly when it is closed: with
# close_window, as a window manager closes it; without, by SIGTERM, which SDL turns into the
# same quit request. Skips (exit 77) where Xvfb is not installed.
# Usage: window_test.sh GAME [CLOSE_WINDOW]
set -u
game=$1
closer=${2:-}
command -v Xvfb >/dev/null || { echo "Xvfb not installed: skipped"; exit 77; }
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 720x1280x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$data"' EXIT
data=$(mktemp -d)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
# The display's GL drivers keep allocations to the end of the process; the headless runs
# check our own leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$game" --log --data-dir "$data" >"$data/out.log" 2>&1 &
pid=$!
sleep 3
kill -0 $pid 2>/dev/null || { echo "the game ended early:"; cat "$data/out.log"; exit 1; }
if [ -n "$closer" ]; then
  DISPLAY=$display "$closer" "Idle Mart" || { echo "could not close the window"; kill $pid; exit 1; }
else
  kill -TERM $pid
fi
# A clean quit takes well under ten seconds; past that the game did not react.
for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && { echo "the game did not quit"; kill -KILL $pid; exit 1; }
wait $pid
code=$?
grep -q "zuSceneGame : Start" "$data/out.log" || { echo "the game scene did not start:"; cat "$data/out.log"; exit 1; }
grep -q "CUtility.Scene.CRoot : OnDestroy" "$data/out.log" || { echo "no orderly shut-down:"; cat "$data/out.log"; exit 1; }
[ $code -eq 0 ] || { echo "exit code $code"; cat "$data/out.log"; exit 1; }
echo "window opened, game started, quit cleanly"
