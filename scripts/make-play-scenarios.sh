#!/usr/bin/env bash
# Writes tests/scenarios/play_level<N>_<win|lose>.script for the shipped levels: the automated
# player's run, replayed by the game binary to the same end. Run it again after a change to the
# game's rules or levels: `scripts/make-play-scenarios.sh [BUILD_DIR] [LEVELS...]`.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
shift || true
levels=("$@")
if [ ${#levels[@]} -eq 0 ]; then
    n=1
    while [ -f "$root/assets/Levels/$n.txt" ]; do levels+=("$n"); n=$((n + 1)); done
fi
for level in "${levels[@]}"; do
    for goal in win lose; do
        out="$root/tests/scenarios/play_level${level}_${goal}.script"
        won=""
        for seed in 0 1 2 3 4 5; do
            if shots="$("$build/glimmer-autoplay" "$level" "$goal" "$seed" 2>/dev/null)"; then won="$seed"; break; fi
        done
        if [ -z "$won" ]; then echo "level $level: no $goal found" >&2; continue; fi
        {
            echo "#! args: --level $level --seed $won"
            if [ "$goal" = win ]; then
                echo "# The automated player's win of level $level (scripts/make-play-scenarios.sh)."
            else
                echo "# The automated player's loss of level $level: shots that help least (scripts/make-play-scenarios.sh)."
            fi
            echo "until Playing 30"
            echo "$shots"
            if [ "$goal" = win ]; then
                echo "until WinMenu 60"
                echo "expect stars >= 1"
            else
                echo "until PreFailed 60"
                echo "expect moves == 0"
            fi
        } > "$out"
        echo "wrote $out (seed $won)"
    done
done
