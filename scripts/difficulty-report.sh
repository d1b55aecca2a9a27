#!/usr/bin/env bash
# Renews the difficulty report: the soak (glimmer-soak) has the automated player play every level
# of the map over seeds 0-99, six runs at a time (the machine is shared), and writes one record a
# run to build/difficulty/runs.jsonl; docs/difficulty.md (the table) and docs/difficulty.svg (win
# rate against level) are written from those records.
#   scripts/difficulty-report.sh [SEEDS] [-- REPORT OPTIONS]
# Report options (tools/levelgen/report.py): --set-stars writes each level's star marks from its
# winning scores first; --runs FILE reports on other records without playing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seeds="${1:-100}"
shift || true
[ "${1:-}" = "--" ] && shift
build=$("$root/scripts/build.sh" --target glimmer-soak --target glimmer-autoplay | tail -n 1)
levels=0
while [ -f "$root/assets/Levels/$((levels + 1)).txt" ]; do levels=$((levels + 1)); done
out="$root/build/difficulty"
mkdir -p "$out"
# The soak's exit status is 1 when a run crashed or froze; the report counts those runs as failed.
"$root/$build/glimmer-soak" --levels "1-$levels" --seeds "0-$((seeds - 1))" -j 6 --runs-out "$out/runs.jsonl" \
    --autoplay "$root/$build/glimmer-autoplay" > "$out/soak.txt" || true
exec python3 "$root/tools/levelgen/report.py" --runs "$out/runs.jsonl" "$@"
