#!/usr/bin/env bash
# Runs one scripted session headless in a fresh data folder and checks its outcome.
# Header lines in the script set what is expected:
#   #! args: --level 3          extra command-line arguments; @levels@ stands for tests/levels,
#                               the folder of the test levels (--level-file @levels@/quick.txt)
#   #! exit: 1                  the expected exit status (default 0)
#   #! stderr: REGEX            a pattern the error output must contain
# The script runs with a scratch folder as its working directory, so `dump x.json` and
# `screenshot x.png` land there; GLIMMER_SCENARIO_OUT keeps them in a given folder instead.
set -uo pipefail
binary=$1
script=$(readlink -f "$2")
args=$(sed -n 's/^#! args: //p' "$script" | head -n 1)
levels="$(cd "$(dirname "$script")/../levels" && pwd)"
args=${args//@levels@/$levels}
want_exit=$(sed -n 's/^#! exit: //p' "$script" | head -n 1)
want_err=$(sed -n 's/^#! stderr: //p' "$script" | head -n 1)
work=${GLIMMER_SCENARIO_OUT:-$(mktemp -d)}
mkdir -p "$work/data"
cd "$work"
# shellcheck disable=SC2086
"$binary" --headless --data-dir "$work/data" $args --script "$script" 2>"$work/stderr.txt"
status=$?
if [ "$status" -ne "${want_exit:-0}" ]; then
  echo "exit status $status, expected ${want_exit:-0}"; cat "$work/stderr.txt"; exit 1
fi
if [ -n "$want_err" ] && ! grep -Eq -- "$want_err" "$work/stderr.txt"; then
  echo "stderr does not match /$want_err/:"; cat "$work/stderr.txt"; exit 1
fi
[ -z "${GLIMMER_SCENARIO_OUT:-}" ] && rm -rf "$work"
exit 0
