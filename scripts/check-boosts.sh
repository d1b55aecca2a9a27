#!/usr/bin/env bash
# The boosts against the development server: each run starts a fresh profile of 20 gems, except
# the last, which goes on with the gems the first run left:
#   1. in play: aim boost + extra ball bought (6 gems each), the long glowing aim line, a win;
#   2. in play: extra ball + aim boost, the third launcher ball with its wheel, a loss;
#   3. in play: the colour ball, a shot with it;
#   4. on the map's level-start popup: the extra ball, then the level started with it;
#   5. on run 1's profile (8 gems): one boost leaves 2 gems; the next comes from a watched video
#      (no gems, no purchase reported); with the cooldown running the third opens the gem shop; a press
#      while the launcher holds a power-up ball opens nothing.
# Every purchase with gems must reach the server as a "gold_env" event with the level and the gems
# left, in the order bought. GLIMMER_BOOSTS_OUT keeps the screenshots and logs in a given folder.
set -uo pipefail
source "$(dirname "$(readlink -f "$0")")/devserver-lib.sh"
game=$(readlink -f "$1")
devserver=$(readlink -f "$2")
scripts=$(readlink -f "$3")
levels="$(cd "$(dirname "$0")/../tests/levels" && pwd)"
work=${GLIMMER_BOOSTS_OUT:-$(mktemp -d)}
mkdir -p "$work/config"
export XDG_CONFIG_HOME="$work/config"
cd "$work"
rm -rf stats.log services.json devserver.out data*
cat > remote.json <<'JSON'
{"Interstitial_Interval_Times": 2, "reward_interval_hour": 1, "Prop_Ball_Price": 6, "Five_Ball_Price": 12}
JSON
start_devserver services.json devserver.out --remote-config remote.json --statistics-log stats.log

run() {  # run NUMBER DATA SCRIPT ARGS...
  local n=$1 data=$2 script=$3
  shift 3
  mkdir -p "$work/$data"
  if ! "$game" --headless --data-dir "$work/$data" --config services.json "$@" --script "$scripts/$script" 2>"run$n.txt"; then
    echo "run $n ($script) failed:"; tail -20 "run$n.txt"; exit 1
  fi
  echo "--- end of run $n" >> stats.log
}
run 1 data1 1_aim_win.script --level 91 --level-file "$levels/rescue_one_shot.txt"
run 2 data2 2_extra_ball_lose.script --level 94 --level-file "$levels/rescue_four_moves.txt"
run 3 data3 3_color_ball.script --level 90 --level-file "$levels/match_fall.txt"
run 4 data4 4_map_popup.script
run 5 data1 5_video_and_edge_cases.script --level 93 --level-file "$levels/lamp_fill.txt" --seed 2

# The purchases of each run, in order of arrival.
fail=0
purchases() {  # purchases RUN
  sed -E 's/^[0-9-]+ [0-9:]+ //; s/^action=([^&]*)&.*&type=([^&]*)&user_country=[^&]*(.*)$/\2 \1\3/' stats.log |
    awk -v run="$1" '/^--- end of run/ {n++; next} n == run - 1' | grep '^gold_env ' | tr '\n' ' '
}
expect_purchases() {  # expect_purchases RUN "EVENTS"
  local got
  got=$(purchases "$1")
  if [ "$got" != "$2" ]; then echo "run $1: purchases \"$got\", expected \"$2\""; fail=1; fi
}
expect_purchases 1 "gold_env get_long_path&ex1=91&ex2=14 gold_env get_next_ball&ex1=91&ex2=8 "
expect_purchases 2 "gold_env get_next_ball&ex1=94&ex2=14 gold_env get_long_path&ex1=94&ex2=8 "
expect_purchases 3 "gold_env get_smart_ball&ex1=90&ex2=14 "
expect_purchases 4 "gold_env get_next_ball&ex1=1&ex2=14 "
# Run 5's extra ball came from the video: no purchase, but the video's own reports.
expect_purchases 5 "gold_env get_long_path&ex1=93&ex2=2 "
videos=$(sed -E 's/^[0-9-]+ [0-9:]+ //; s/^action=([^&]*)&.*&type=([^&]*)&.*$/\2 \1/' stats.log |
  awk '/^--- end of run/ {n++; next} n == 4' | grep '^ad_env get_next_ball' | tr '\n' ' ')
want="ad_env get_next_ball_show ad_env get_next_ball_reward ad_env get_next_ball_close "
[ "$videos" = "$want" ] || { echo "run 5: video reports \"$videos\", expected \"$want\""; fail=1; }
if [ "$fail" -ne 0 ]; then echo "--- the server's log:"; cat stats.log; exit 1; fi
[ -z "${GLIMMER_BOOSTS_OUT:-}" ] && rm -rf "$work"
exit 0
