#!/usr/bin/env bash
# The game against the development server, four runs on one data folder:
#   1. the first start: app_open and new_install, the served prices, a lamp used;
#   2. the next start: only app_open, a continue bought with gems;
#   3. the gem shop showing the served boost price;
#   4. the settings' "Usage statistics" switch turned off: that run's quit sends nothing.
# Every run but the last ends with use_time. The statistics log of the server is checked line by
# line. GLIMMER_SERVICES_OUT keeps the screenshots, dumps and logs in a given folder.
set -uo pipefail
source "$(dirname "$(readlink -f "$0")")/devserver-lib.sh"
game=$(readlink -f "$1")
devserver=$(readlink -f "$2")
scripts=$(readlink -f "$3")
work=${GLIMMER_SERVICES_OUT:-$(mktemp -d)}
mkdir -p "$work/data" "$work/config"
export XDG_CONFIG_HOME="$work/config"
cd "$work"
rm -f stats.log services.json devserver.out
cat > remote.json <<'JSON'
{"Interstitial_Interval_Times": 2, "reward_interval_hour": 1, "Prop_Ball_Price": 7, "Five_Ball_Price": 15}
JSON
start_devserver services.json devserver.out --remote-config remote.json --statistics-log stats.log

run() {  # run NUMBER SCRIPT ARGS...
  local n=$1 script=$2
  shift 2
  if ! "$game" --headless --data-dir "$work/data" --config services.json "$@" --script "$scripts/$script" 2>"run$n.txt"; then
    echo "run $n ($script) failed:"; tail -20 "run$n.txt"; exit 1
  fi
  echo "--- end of run $n" >> stats.log
}
levels="$(cd "$(dirname "$0")/../tests/levels" && pwd)"
run 1 1_first_start_lamp.script --level 93 --level-file "$levels/lamp_fill.txt" --seed 2
run 2 2_next_start_continue.script --level 92 --level-file "$levels/rescue_two_moves.txt"
run 3 3_shop_prices.script --level 92 --level-file "$levels/rescue_two_moves.txt"
run 4 4_statistics_off.script

# The actions of each run, with their extra values, in order of arrival.
actions=$(sed -E 's/^[0-9-]+ [0-9:]+ //; s/^action=([^&]*)&.*&type=([^&]*)&user_country=[^&]*(.*)$/\2 \1\3/' stats.log)
fail=0
expect_line() {  # expect_line RUN PATTERN
  if ! awk -v run="$1" '/^--- end of run/ {n++; next} n == run - 1' <<<"$actions" | grep -Eq -- "$2"; then
    echo "run $1: no event matching /$2/"; fail=1
  fi
}
expect_none() {
  if awk -v run="$1" '/^--- end of run/ {n++; next} n == run - 1' <<<"$actions" | grep -Eq -- "$2"; then
    echo "run $1: unexpected event matching /$2/"; fail=1
  fi
}
expect_line 1 '^app_env app_open$'
expect_line 1 '^app_env new_install$'
expect_line 1 '^main_func_env click_red_super_ball&ex1=93$'
expect_line 1 '^app_env use_time$'
expect_line 2 '^app_env app_open$'
expect_none 2 'new_install'
expect_line 2 '^gold_env get_more_ball&ex1=92&ex2=8$'
expect_line 2 '^app_env use_time$'
expect_line 3 '^app_env use_time$'
expect_line 4 '^app_env app_open$'
expect_none 4 'use_time'
grep -q 'mid=#' stats.log || { echo "the device id is not masked in the server's log"; fail=1; }
grep -q '"propBallPrice": 7' gem_shop.json || { echo "the served boost price is not held"; fail=1; }
if [ "$fail" -ne 0 ]; then echo "--- the server's log:"; cat stats.log; exit 1; fi
[ -z "${GLIMMER_SERVICES_OUT:-}" ] && rm -rf "$work"
exit 0
