#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and UndefinedBehaviorSanitizer in
# build-fuzz/ and runs each of them, starting from its seed corpus in tests/fuzz/corpus/.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# SECONDS per target (default 60, what CI runs). FUZZ_RUNS=N runs N inputs per target instead of a
# time; FUZZ_JOBS=J runs J fuzzing processes per target (default 1). New inputs that reach new code
# collect in build-fuzz/corpus/<target>; a crash, hang or sanitizer report leaves its input in
# build-fuzz/artifacts/ and ends the script with libFuzzer's failing status.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_level_reader fuzz_script_reader fuzz_store_reader)
dir=build-fuzz
if [ ! -f "$dir/CMakeCache.txt" ]; then
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  # Line tables only: clang 14 cannot emit full debug information for some optimised coroutines
  # ("Cannot represent a difference across sections"). Assertions stay on.
  CC=clang CXX=clang++ cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Fuzz \
    -DCMAKE_CXX_FLAGS_FUZZ="-O2 -gline-tables-only" -DCMAKE_C_FLAGS_FUZZ="-O2 -gline-tables-only" \
    -DGLIMMER_FUZZ=ON -DGLIMMER_TESTS=OFF -DGLIMMER_BENCH=OFF >&2
fi
cmake --build "$dir" -j "${FUZZ_BUILD_JOBS:-4}" --target "${targets[@]}" >&2
mkdir -p "$dir/artifacts"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for t in "${targets[@]}"; do
  corpus="$dir/corpus/$t"
  mkdir -p "$corpus"
  limit=(-max_total_time="$seconds")
  [ -n "${FUZZ_RUNS:-}" ] && limit=(-runs="$FUZZ_RUNS")
  jobs=${FUZZ_JOBS:-1}
  parallel=()
  [ "$jobs" -gt 1 ] && parallel=(-jobs="$jobs" -workers="$jobs")
  echo "fuzz: $t (${FUZZ_RUNS:+$FUZZ_RUNS runs}${FUZZ_RUNS:-$seconds s}, $jobs process(es))" >&2
  "$dir/tests/fuzz/$t" "${limit[@]}" "${parallel[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/$t-" "$corpus" "tests/fuzz/corpus/$t" >&2
done
echo "fuzz: no crash, hang or sanitizer report in ${targets[*]}" >&2
