#!/usr/bin/env bash
# The ad layer against the development server, four runs on one data folder:
#   1. the continue offer without and with the video choice, a video watched to its end (five more
#      balls, the closed-after-reward report), then the cooldown hiding the choice;
#   2. with the last paid-out video moved a minute back: the choice again, a video closed early
#      (nothing granted, the closed-before-reward report);
#   3. interstitials at GameOver every second time (remote interval 1), cards from the ad server;
#   4. an ad server with nothing to show: the loads fail and nothing is shown;
#   5. out of lives, the life shop's video: lives back to the cap and the reward notice;
#   6. the gem shop's video: 6 gems and the reward notice.
# The statistics log of the server is checked. GLIMMER_ADS_OUT keeps screenshots and logs.
set -uo pipefail
source "$(dirname "$(readlink -f "$0")")/devserver-lib.sh"
game=$(readlink -f "$1")
devserver=$(readlink -f "$2")
scripts=$(readlink -f "$3")
levels="$(cd "$(dirname "$0")/../tests/levels" && pwd)"
work=${GLIMMER_ADS_OUT:-$(mktemp -d)}
mkdir -p "$work/data" "$work/config"
export XDG_CONFIG_HOME="$work/config"
cd "$work"
rm -rf data/* stats.log services.json services_nofill.json devserver.out
cat > remote.json <<'JSON'
{"Interstitial_Interval_Times": 1, "reward_interval_hour": 1, "Prop_Ball_Price": 7, "Five_Ball_Price": 12}
JSON
start_devserver services.json devserver.out --remote-config remote.json --statistics-log stats.log
start_devserver services_nofill.json devserver.out --remote-config remote.json --statistics-log stats.log --ads-no-fill -1

run() {  # run NUMBER SERVICES SCRIPT ARGS...
  local n=$1 services=$2 script=$3
  shift 3
  if ! "$game" --headless --data-dir "$work/data" --config "$services" "$@" --script "$scripts/$script" 2>"run$n.txt"; then
    echo "run $n ($script) failed:"; grep -v CheckAdsEvents "run$n.txt" | tail -25; exit 1
  fi
  echo "--- end of run $n" >> stats.log
}
# A minute later, as far as the cooldown can tell.
move_last_reward_back() {
  sqlite3 data/prefs.sqlite "UPDATE prefs SET value = strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime', '-61 seconds') WHERE key = 'RewardVideoDateTime'"
}
run 1 services.json 1_continue_video.script --level 92 --level-file "$levels/rescue_two_moves.txt"
move_last_reward_back
run 2 services.json 2_video_closed_early.script --level 92 --level-file "$levels/rescue_two_moves.txt"
run 3 services.json 3_interstitial_interval.script --level 9 --level-file "$levels/rescue_one_move.txt"
run 4 services_nofill.json 4_no_fill.script --level 9 --level-file "$levels/rescue_one_move.txt"
run 5 services.json 5_life_shop_video.script --level 9 --level-file "$levels/rescue_one_move.txt"
move_last_reward_back
run 6 services.json 6_gem_shop_video.script --level 9 --level-file "$levels/rescue_one_move.txt"

actions=$(sed -E 's/^[0-9-]+ [0-9:]+ //; s/^action=([^&]*)&.*&type=([^&]*)&user_country=[^&]*(.*)$/\2 \1\3/' stats.log)
fail=0
in_run() { awk -v run="$1" '/^--- end of run/ {n++; next} n == run - 1' <<<"$actions"; }
expect_order() {  # expect_order RUN ACTION... : these ad actions, in this order, and no other
  local run=$1
  shift
  local got want
  got=$(in_run "$run" | sed -n 's/^ad_env \([a-z_]*\)&ex1=.*/\1/p' | paste -sd' ')
  want="$*"
  [ "$got" = "$want" ] || { echo "run $run: ad reports '$got', expected '$want'"; fail=1; }
}
expect_order 1 get_more_ball_show get_more_ball_reward get_more_ball_close
expect_order 2 get_more_ball_show get_more_ball_close_before
expect_order 3 show_level_end_insert show_level_end_insert
expect_order 4
expect_order 5 show_level_end_insert get_more_ball_show get_more_ball_reward
expect_order 6 get_more_ball_show get_more_ball_reward
grep -q '插屏加载成功 id glimmer-pop-android-interstitial 聚合来源 AdServer' run3.txt || { echo "run 3: the interstitial did not come from the ad server"; fail=1; }
grep -q '激励视频加载失败 no fill' run4.txt || { echo "run 4: no failed video load logged"; fail=1; }
grep -q '插屏加载失败 no fill' run4.txt || { echo "run 4: no failed interstitial load logged"; fail=1; }
grep -q 'ShowRewardVedio 激励视频未加载，无法显示' run4.txt || { echo "run 4: the show without a video was not refused"; fail=1; }
if [ "$fail" -ne 0 ]; then echo "--- the server's log:"; cat stats.log; exit 1; fi
[ -z "${GLIMMER_ADS_OUT:-}" ] && rm -rf "$work"
exit 0
