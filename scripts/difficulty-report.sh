#!/usr/bin/env bash
# Renews the difficulty report: the soak (glimmer-soak) has the automated player play every level
# of the map over seeds 0-99, six runs at a time (the machine is shared), and writes one record a
# run to build/difficulty/runs.jsonl; docs/difficulty.md (the table) and docs/difficulty.svg (win
# rate against level) are written from those records.
#   scripts/difficulty-report.sh [--simulate] [SEEDS] [-- REPORT OPTIONS]
# Report options (tools/levelgen/report.py): --set-stars writes each level's star marks from its
# winning scores first; --runs FILE reports on other records without playing.
# --simulate plays the levels on the field rules instead (glimmer-autoplay --simulate, one process,
# a few seconds for 100 levels x 20 seeds) and writes the report to build/difficulty/simulated/
# (unless --out is given): a quick estimate between real runs, not a replacement for them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ "${1:-}" = "--simulate" ]; then
    shift
    seeds="${1:-100}"
    shift || true
    [ "${1:-}" = "--" ] && shift
    build=$("$root/scripts/build.sh" --target glimmer-autoplay | tail -n 1)
    mkdir -p "$root/build/difficulty/simulated"
    exec python3 "$root/tools/levelgen/report.py" --simulate --seeds "$seeds" --autoplay "$root/$build/glimmer-autoplay" \
        --out "$root/build/difficulty/simulated" "$@"
fi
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
