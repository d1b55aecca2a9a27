#!/usr/bin/env bash
# Writes docs/layout-<W>x<H>-{map,game,pause}.png: the level map, a level in play and the pause menu
# (its focus shown, as the keyboard sees it) at every window size the layouts are made for.
# `scripts/make-layout-shots.sh [BUILD_DIR]`.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/shots.script" <<'SCRIPT'
until Playing 30
wait 2.5
screenshot game.png
key escape
scene map
wait 1.5
screenshot map.png
scene game
until Playing 30
wait 2.5
click Pause
wait 0.8
key down
frames 2
screenshot pause.png
SCRIPT
for size in 1280x720 1366x768 1920x1080 2560x1440 768x1024 540x1170 540x960; do
  rm -rf "$work/data"
  (cd "$work" && "$build/glimmer-pop" --headless --seed 3 --data-dir "$work/data" --size "$size" --level 10 \
     --script "$work/shots.script" 2>/dev/null)
  for shot in map game pause; do mv "$work/$shot.png" "$root/docs/layout-$size-$shot.png"; done
  echo "docs/layout-$size-{map,game,pause}.png"
done
