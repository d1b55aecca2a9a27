#!/usr/bin/env bash
# Kills the real game at random moments during and after a win and checks, with the game itself,
# that the stored result survived every kill: the level's stars and score, and the next level open.
#   kill_during_win.sh BINARY [TRIALS]
# Headless, the game runs the whole win (its bonus takes 4.5 s of game time) in a few milliseconds,
# too fast to hit by the clock. So each trial picks a random moment of game time after the goal, and
# the script stops the game exactly there: its `dump` opens a named pipe, which blocks until the
# kill comes. Most trials use SIGKILL (nothing runs after it); a few use SIGTERM and SIGINT, which
# must save and end the run with status 128 + the signal.
set -uo pipefail
binary=$1
trials=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/check.script" <<'SCRIPT'
frames 2
expect scene == map
expect map.levels.0.stars >= 1
expect map.levels.0.score > 0
expect map.open >= 2
SCRIPT

# Plays the level to its goal in a fresh data folder, then WAIT seconds of game time, then blocks
# on the pipe (or, with no pipe, runs on to the end). Leaves the process id in $pid.
start_win() {
  local data=$1 wait_seconds=$2 pipe=${3:-}
  rm -rf "$data" && mkdir -p "$data"
  [ -n "$pipe" ] && mkfifo "$pipe"
  # The level file stands in for level 1, which opens its tutorial first.
  {
    printf 'until Playing 10\nwait 2\nclick TutorialClose\nwait 1\nshoot -0.35 3\nuntil WinProccess 10\n'
    printf 'wait %s\n' "$wait_seconds"
    [ -n "$pipe" ] && printf 'dump %s\nwait 60\n' "$pipe"
  } >"$data/win.script"
  "$binary" --headless --data-dir "$data" --level-file "$here/quick_win.level" --script "$data/win.script" \
    >/dev/null 2>"$data/stderr.txt" &
  pid=$!
}

# Waits until the game is stopped on the pipe: blocked in opening it for writing, which the kernel
# shows as the wait "wait_for_partner".
await_block() {
  local data=$1 waited=0
  until grep -q "wait_for_partner" "/proc/$pid/wchan" 2>/dev/null; do
    if ! kill -0 "$pid" 2>/dev/null; then echo "the game ended before it reached the pipe:"; cat "$data/stderr.txt"; exit 1; fi
    sleep 0.01
    waited=$((waited + 1))
    [ "$waited" -gt 3000 ] && { echo "the game did not reach the pipe within 30 s"; kill -9 "$pid"; exit 1; }
  done
  grep -q "game state WinProccess" "$data/glimmer-pop.log" || { echo "stopped before the goal"; exit 1; }
}

check_result() {
  local data=$1 what=$2
  if ! "$binary" --headless --data-dir "$data" --script "$work/check.script" >/dev/null 2>"$data/check.txt"; then
    echo "$what: the stored result is lost:"; cat "$data/check.txt"; exit 1
  fi
}

random_moment() { printf '%d.%02d' $((RANDOM % 8)) $((RANDOM % 100)); }

start_win "$work/reference" 7
wait "$pid" || { echo "the win does not play:"; cat "$work/reference/stderr.txt"; exit 1; }
check_result "$work/reference" "the run that was not killed"

during=0
for ((i = 1; i <= trials; ++i)); do
  moment=$(random_moment)
  data="$work/t$i"
  start_win "$data" "$moment" "$data/stop"
  await_block "$data"
  grep -q "game state WinMenu" "$data/glimmer-pop.log" || during=$((during + 1))
  kill -9 "$pid"
  wait "$pid" 2>/dev/null
  check_result "$data" "SIGKILL ${moment} s after the goal"
done
echo "SIGKILL at $trials random moments ($during of them during the bonus): every stored result survived"
[ "$during" -ge 1 ] || { echo "no kill fell into the bonus"; exit 1; }

for signal in TERM INT TERM INT; do
  moment=$(random_moment)
  data="$work/s$signal$RANDOM"
  start_win "$data" "$moment" "$data/stop"
  await_block "$data"
  kill -s "$signal" "$pid"
  wait "$pid"
  status=$?
  want=$(( 128 + $(kill -l "$signal") ))
  if [ "$status" -ne "$want" ]; then
    echo "SIG$signal ${moment} s after the goal: exit status $status, expected $want"; cat "$data/stderr.txt"; exit 1
  fi
  check_result "$data" "SIG$signal ${moment} s after the goal"
done
echo "SIGTERM and SIGINT: saved and quit every time"

# The back key during the bonus returns to the map with the win kept, its score included.
data="$work/escape"
mkdir -p "$data"
printf 'until Playing 10\nwait 2\nclick TutorialClose\nwait 1\nshoot -0.35 3\nuntil WinProccess 10\nwait 1.5
key escape\nframes 3\nexpect scene == map\nexpect map.levels.0.stars >= 1\nexpect map.levels.0.score > 0
expect map.open >= 2\n' >"$data/escape.script"
"$binary" --headless --data-dir "$data" --level-file "$here/quick_win.level" --script "$data/escape.script" \
  >/dev/null 2>"$data/stderr.txt" || { echo "Escape during the bonus:"; grep -v '^\[' "$data/stderr.txt"; exit 1; }
echo "Escape during the bonus: back on the map with the win kept"
