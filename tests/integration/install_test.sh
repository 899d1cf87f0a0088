#!/usr/bin/env bash
# cmake --install into a scratch prefix puts the game, its assets (with the generated
# pictures and sounds), the desktop entry and the icon in the standard places, and the
# installed game, started from another folder, plays from its own assets: a run of five
# seconds prints its summary, and a broken data file in the installed copy stops it (so it
# did not read the build tree's).
# Usage: install_test.sh BUILD_DIR
set -u
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
fail() { echo "install test: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; fail "cmake --install failed"; }

assets=$prefix/share/idlemart/assets
for file in bin/idlemart share/applications/idlemart.desktop \
  share/icons/hicolor/256x256/apps/idlemart.png \
  share/idlemart/assets/icon.png share/idlemart/assets/icon_notification.png \
  share/idlemart/assets/Sprites/shop_background.png share/idlemart/assets/Sprites/counter.png \
  share/idlemart/assets/Audio/bgm_ordinary.wav share/idlemart/assets/Audio/bgm_boost.wav \
  share/idlemart/assets/Data/workers.csv share/idlemart/assets/Text/ko.txt; do
  [ -s "$prefix/$file" ] || fail "$file is not installed"
done
[ -x "$prefix/bin/idlemart" ] || fail "bin/idlemart is not executable"
grep -q '^Exec=idlemart' "$prefix/share/applications/idlemart.desktop" ||
  fail "the desktop entry does not start idlemart"
grep -q '^Icon=idlemart' "$prefix/share/applications/idlemart.desktop" ||
  fail "the desktop entry names another icon"

run() {
  (cd "$scratch/elsewhere" && SDL_AUDIODRIVER=dummy "$1/bin/idlemart" --headless --seconds 5 \
    --summary --data-dir "$(mktemp -d -p "$scratch")")
}
mkdir -p "$scratch/elsewhere"
summary=$(run "$prefix" 2>"$scratch/run.err") || { cat "$scratch/run.err"; fail "the installed game failed"; }
echo "$summary" | grep -q '"gameTime":4\.99\|"gameTime":5' ||
  fail "no five-second summary: $summary"
echo "$summary" | grep -q '"hiredWorkers":1' || fail "the shop did not open: $summary"

# A copy whose data file is broken: the game must stop on it, not quietly use another copy.
cp -r "$prefix" "$scratch/broken"
echo "garbage" >"$scratch/broken/share/idlemart/assets/Data/workers.csv"
if run "$scratch/broken" >"$scratch/broken.out" 2>"$scratch/broken.err"; then
  fail "a broken installed data file went unnoticed: the game read another copy"
fi
grep -q "Data/workers.csv" "$scratch/broken.err" || { cat "$scratch/broken.err"; fail "no error names the broken file"; }
echo "installed to $prefix and played from $scratch/elsewhere"
