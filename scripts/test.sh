#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test and a small soak of the automated player.
# `--sanitize` does it under AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
mode=()
[ "${1:-}" = "--sanitize" ] && mode=(--sanitize)
dir=$(scripts/build.sh "${mode[@]}" | tail -n 1)
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
# A few seeds of every shipped level: no crash, freeze or unwinnable end (the full soak is
# `glimmer-soak`, 200 seeds a level).
"$dir/glimmer-soak" --seeds 0-2 -j 4 --timeout 300
