#!/usr/bin/env bash
# Configures and builds into build/ (or build-asan/ with --sanitize). Extra arguments go to the build.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
  shift
  dir=build-asan
  flags=(-DCMAKE_BUILD_TYPE=Debug -DGLIMMER_SANITIZE=ON -DGLIMMER_BENCH=OFF)
fi
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" "${generator[@]}" "${flags[@]}" >&2
fi
cmake --build "$dir" -j "$jobs" "$@" >&2
echo "$dir"
