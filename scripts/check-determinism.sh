#!/usr/bin/env bash
# Runs the same script twice with the same seed and requires byte-identical snapshots.
set -euo pipefail
binary=$1
script=$(readlink -f "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
for run in 1 2; do
  mkdir -p "$work/$run/data"
  (cd "$work/$run" && "$binary" --headless --seed 7 --data-dir "$work/$run/data" --script "$script")
done
for f in "$work/1"/*.json; do
  cmp "$f" "$work/2/$(basename "$f")"
done
ls "$work/1"/*.json >/dev/null
