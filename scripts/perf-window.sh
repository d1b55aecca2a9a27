#!/usr/bin/env bash
# Measures the real game in a window under a virtual X server (Xvfb) and prints a table: the share
# of one core the game process uses, its resident memory, whether a GL stack is mapped, the time
# from launch to the window and to the first full frame, and the frame intervals the game reports
# with --frame-stats. Three screens: the level map left alone, a level left alone, and a level
# being aimed at and shot (pointer driven through the X server). The first run also starts once
# with an empty art cache and a new profile ("map-cold-cache"); later starts find both, as a
# returning player's do.
#
#   scripts/perf-window.sh [--binary PATH] [--seconds N] [--level N] [--runs N]
#   scripts/perf-window.sh --soak SECONDS     resident memory over a long session of play from the
#                                             map: levels won and lost, menus, offers and ads
#   scripts/perf-window.sh --starts N         the start alone: a cold start of the map and of the
#                                             level, then N warm starts of each; median and best
#
# PERF_WINDOW_CPU=N runs the game on that core alone (taskset), as the start figures are quoted.
# PERF_WINDOW_SHOTS=DIR keeps a screenshot of each screen as measured (and of the soak every 30 s),
# PERF_WINDOW_KEEP=DIR the game's output.
#
# Xvfb's own work is not counted: the figures are the game's process alone.
set -euo pipefail
cd "$(dirname "$0")/.."

binary=build/glimmer-pop
seconds=10
# A level without a tutorial page, so that nothing covers the field when it opens.
level=5
runs=1
soak=0
starts=0
soak_level=()
inside=0
arguments=("$@")
while [ $# -gt 0 ]; do
  case "$1" in
    --binary) binary=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --level) level=$2; soak_level=(--level "$2"); shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --soak) soak=$2; shift 2 ;;
    --starts) starts=$2; shift 2 ;;
    --inside-x) inside=1; shift ;;
    *) echo "usage: $0 [--binary PATH] [--seconds N] [--level N] [--runs N] [--soak SECONDS] [--starts N]" >&2; exit 2 ;;
  esac
done

if [ "$inside" = 0 ]; then
  for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "$0: needs $tool (scripts/bootstrap.sh installs it)" >&2; exit 2; }
  done
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside-x "${arguments[@]}"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stats_flag=()
"$binary" --help 2>&1 | grep -q -- --frame-stats && stats_flag=(--frame-stats)

now_ns() { date +%s%N; }

launch=()
if [ -n "${PERF_WINDOW_CPU:-}" ]; then
  command -v taskset >/dev/null || { echo "$0: PERF_WINDOW_CPU needs taskset" >&2; exit 2; }
  launch=(taskset -c "$PERF_WINDOW_CPU")
fi

# Nanoseconds on a CPU of every thread of the process so far.
cpu_ns() {
  local total=0 t
  for t in /proc/"$1"/task/*/schedstat; do
    read -r run _ < "$t" 2>/dev/null || continue
    total=$((total + run))
  done
  echo "$total"
}

rss_mb() { awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' /proc/"$1"/status; }
gl_mapped() { grep -qE 'libLLVM|libGLX_mesa|swrast|llvmpipe' /proc/"$1"/maps && echo yes || echo no; }

# The field stands in the middle of the window: as wide as a phone-shaped window, or about 55 %
# of the height of a wide one. Sets cx, fw and the rows where a drag starts and ends.
field_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  fw=$WIDTH
  [ $((HEIGHT * 55 / 100)) -lt "$fw" ] && fw=$((HEIGHT * 55 / 100))
  cx=$((X + WIDTH / 2)) press_y=$((Y + HEIGHT * 3 / 4)) aim_y=$((Y + HEIGHT / 3))
}

# Closes what covers the field (a tutorial page, a level's end menu, an offer, an interstitial) or
# starts the next level: the first Enter shows the keyboard focus on the panel's first button, the
# second presses it. With nothing covering the field the keys aim, and Enter fires a shot.
press_on() {
  xdotool windowfocus "$1" 2>/dev/null || true
  xdotool key Return
  sleep 0.15
  xdotool key Return
  sleep 0.4
}

# Presses on the field, drags the aim across it for half a second and lets go; again every
# 1.7 s until the end time. With --keep-playing, first presses on whatever covers the field.
aim_and_fire() {
  local window=$1 end=$2 keep=${3:-} shot=0 i
  field_geometry "$window"
  while [ "$(now_ns)" -lt "$end" ]; do
    [ -n "$keep" ] && press_on "$window"
    xdotool mousemove "$cx" "$press_y" mousedown 1
    for i in 0 1 2 3 4 5 6 7 8 9; do
      # Each shot sweeps a little further along, so the shots land all over the field.
      xdotool mousemove $((cx - fw * 4 / 10 + fw * 8 * ((i + shot) % 10) / 100)) "$aim_y"
      sleep 0.05
    done
    xdotool mouseup 1
    shot=$((shot + 1))
    sleep 1.2
  done
}

# A picture of the screen as the script leaves it, when PERF_WINDOW_SHOTS names a folder.
screenshot() {
  [ -n "${PERF_WINDOW_SHOTS:-}" ] || return 0
  command -v import >/dev/null || return 0
  mkdir -p "$PERF_WINDOW_SHOTS"
  import -window root "$PERF_WINDOW_SHOTS/$1.png" 2>/dev/null || true
}

# One screen: launches the game, waits for its window, lets it settle, measures, closes it.
# Prints: cpu% rss_mb gl window_ms first_frame_ms p50 p99 max frames
measure() {
  local name=$1 drive=$2; shift 2
  # One profile for every start, as a returning player has; the very first start creates it.
  local data="$work/data" out="$work/$name.out"
  mkdir -p "$data"
  local t0; t0=$(now_ns)
  "${launch[@]}" "$binary" --data-dir "$data" "${stats_flag[@]}" "$@" > "$out" 2>&1 &
  local pid=$!
  local window=""
  for _ in $(seq 1 400); do
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.01
  done
  local t_window; t_window=$(now_ns)
  [ -n "$window" ] || { echo "$name: no window appeared" >&2; kill "$pid"; return 1; }
  sleep 3
  local c0 c1 w0 w1
  c0=$(cpu_ns "$pid"); w0=$(now_ns)
  if [ "$drive" = aim ]; then
    aim_and_fire "$window" $((w0 + seconds * 1000000000))
  else
    sleep "$seconds"
  fi
  c1=$(cpu_ns "$pid"); w1=$(now_ns)
  local rss gl; rss=$(rss_mb "$pid"); gl=$(gl_mapped "$pid")
  screenshot "$name"
  kill -TERM "$pid"
  wait "$pid" || true
  [ -n "${PERF_WINDOW_KEEP:-}" ] && cp "$out" "$PERF_WINDOW_KEEP/$name.out"
  local cpu; cpu=$(awk -v c=$((c1 - c0)) -v w=$((w1 - w0)) 'BEGIN { printf "%.1f", 100 * c / w }')
  # The game's own figures (with --frame-stats): launch times as wall-clock nanoseconds, frame
  # intervals while something moved.
  local shown first firstcpu p50 p99 max frames timed
  shown=$(awk '/^frame-stats: window-shown-epoch-ns/ { print $3 }' "$out")
  first=$(awk '/^frame-stats: first-frame-epoch-ns/ { print $3 }' "$out")
  firstcpu=$(awk '/^frame-stats: first-frame-cpu-ms/ { print $3 }' "$out")
  p50=$(awk '/^frame-stats: interval-ms/ { for (i = 3; i <= NF; i++) if ($i == "p50") print $(i + 1) }' "$out")
  p99=$(awk '/^frame-stats: interval-ms/ { for (i = 3; i <= NF; i++) if ($i == "p99") print $(i + 1) }' "$out")
  max=$(awk '/^frame-stats: interval-ms/ { for (i = 3; i <= NF; i++) if ($i == "max") print $(i + 1) }' "$out")
  frames=$(awk '/^frame-stats: frames/ { print $3 "/" $5 }' "$out")
  # No two drawn passes in a row: nothing moved continuously, there is no interval to show.
  timed=$(awk '/^frame-stats: interval-ms/ { print $4 }' "$out")
  if [ "${timed:-0}" = 0 ]; then p50=""; p99=""; max=""; fi
  local window_ms first_ms
  window_ms=$(( (${shown:-$t_window} - t0) / 1000000 ))
  first_ms=$([ -n "$first" ] && echo $(( (first - t0) / 1000000 )) || echo "-")
  printf '%s %s %s %s %s %s %s %s %s %s\n' "$cpu" "$rss" "$gl" "$window_ms" "$first_ms" "${firstcpu:--}" "${p50:--}" \
    "${p99:--}" "${max:--}" "${frames:--}"
}

# Rasterised art is cached between runs: the first start fills a fresh cache, the rest use it.
export XDG_CACHE_HOME="$work/cache"

# The soak: plays in one window for the time asked, as a new player does from the map (or from the
# level given with --level): aims and fires, closes what covers the field, goes on to the next
# level or tries again. Prints the resident memory, the CPU share and the levels begun every 30 s.
if [ "$soak" -gt 0 ]; then
  data="$work/data-soak"
  mkdir -p "$data"
  "$binary" --data-dir "$data" "${soak_level[@]}" > "$work/soak.out" 2>&1 &
  pid=$!
  window=""
  for _ in $(seq 1 400); do
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.01
  done
  [ -n "$window" ] || { echo "soak: no window appeared" >&2; exit 1; }
  printf '%8s %8s %7s %7s %6s %6s\n' "seconds" "rss MB" "cpu %" levels won lost
  start=$(now_ns)
  for slice in $(seq 1 $(( (soak + 29) / 30 ))); do
    c0=$(cpu_ns "$pid"); w0=$(now_ns)
    aim_and_fire "$window" $((w0 + 30 * 1000000000)) keep-playing
    c1=$(cpu_ns "$pid"); w1=$(now_ns)
    screenshot "soak-$slice"
    kill -0 "$pid" 2>/dev/null || { echo "soak: the game ended" >&2; exit 1; }
    printf '%8d %8s %7s %7s %6s %6s\n' $(( (w1 - start) / 1000000000 )) "$(rss_mb "$pid")" \
      "$(awk -v c=$((c1 - c0)) -v w=$((w1 - w0)) 'BEGIN { printf "%.1f", 100 * c / w }')" \
      "$(grep -c 'game state PrePlayBanner' "$work/soak.out" || true)" "$(grep -c 'game state WinMenu' "$work/soak.out" || true)" \
      "$(grep -c 'game state PreFailed' "$work/soak.out" || true)"
  done
  kill -TERM "$pid"
  wait "$pid" || true
  [ -n "${PERF_WINDOW_KEEP:-}" ] && cp "$work/soak.out" "$PERF_WINDOW_KEEP/soak.out"
  exit 0
fi

# The start alone: launches, waits for the window and a second more, closes; prints the launch's
# window, first-frame and first-frame CPU milliseconds.
start_once() {
  local out="$work/start.out" data="$work/data"
  mkdir -p "$data"
  local t0; t0=$(now_ns)
  "${launch[@]}" "$binary" --data-dir "$data" --frame-stats "$@" > "$out" 2>&1 &
  local pid=$! window=""
  for _ in $(seq 1 400); do
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.01
  done
  sleep 1
  kill -TERM "$pid"
  wait "$pid" || true
  awk -v t0="$t0" '/^frame-stats: window-shown-epoch-ns/ { w = $3 } /^frame-stats: first-frame-epoch-ns/ { f = $3 }
    /^frame-stats: first-frame-cpu-ms/ { c = $3 }
    END { printf "%d %d %d\n", (w - t0) / 1e6, (f - t0) / 1e6, c }' "$out"
}

# Median and best of a column of numbers.
median_best() { sort -n | awk '{ v[NR] = $1 } END { printf "%s %s", v[int((NR + 1) / 2)], v[1] }'; }

if [ "$starts" -gt 0 ]; then
  printf '%-22s %5s %18s %18s %18s\n' start runs "window ms med/min" "1st frame med/min" "1st cpu med/min"
  for screen in map level; do
    args=()
    [ "$screen" = level ] && args=(--level "$level")
    read -r cw cf cc <<< "$(start_once "${args[@]}")"
    printf '%-22s %5s %18s %18s %18s\n' "$screen-cold-cache" 1 "$cw" "$cf" "$cc"
    : > "$work/starts"
    for _ in $(seq 1 "$starts"); do start_once "${args[@]}" >> "$work/starts"; done
    printf '%-22s %5s %18s %18s %18s\n' "$screen" "$starts" "$(cut -d' ' -f1 "$work/starts" | median_best | tr ' ' /)" \
      "$(cut -d' ' -f2 "$work/starts" | median_best | tr ' ' /)" "$(cut -d' ' -f3 "$work/starts" | median_best | tr ' ' /)"
  done
  echo "load $(cut -d' ' -f1 /proc/loadavg) on $(nproc) cores${PERF_WINDOW_CPU:+, the game on core $PERF_WINDOW_CPU}"
  exit 0
fi

# "1st frame cpu" is the CPU time the process had used by its first frame: the start's own work,
# which a loaded machine does not inflate as it does the wall-clock figures.
printf '%-22s %7s %8s %4s %10s %12s %9s %8s %8s %8s %s\n' screen "cpu %" "rss MB" GL "window ms" "1st frame ms" \
  "1st cpu ms" "p50 ms" "p99 ms" "max ms" "drawn/passes"
# What the machine itself allows: the intervals of a bare loop that sleeps to 16 ms deadlines
# (a loaded machine wakes late now and then, whatever the game does).
sleeper_reference() {
  command -v python3 >/dev/null || { echo "- - -"; return; }
  python3 - <<'PY'
import time
d = time.monotonic(); last = d; v = []
for _ in range(400):
    d += 0.016
    time.sleep(max(0.0, d - time.monotonic()))
    n = time.monotonic(); v.append((n - last) * 1000); last = n
v.sort()
print("%.2f %.2f %.2f" % (v[len(v) // 2], v[int(len(v) * 0.99) - 1], v[-1]))
PY
}

for run in $(seq 1 "$runs"); do
  read -r sp50 sp99 smax <<< "$(sleeper_reference)"
  printf '%-22s %7s %8s %4s %10s %12s %9s %8s %8s %8s %s\n' "bare 16 ms sleeper" - - - - - - "$sp50" "$sp99" "$smax" \
    "load $(cut -d' ' -f1 /proc/loadavg) on $(nproc) cores"
  screens=(map level-idle level-aim)
  [ "$run" = 1 ] && screens=(map-cold-cache "${screens[@]}")
  for screen in "${screens[@]}"; do
    case "$screen" in
      map-cold-cache) result=$(measure map idle) ;;
      map) result=$(measure map idle) ;;
      level-idle) result=$(measure level-idle idle --level "$level") ;;
      level-aim) result=$(measure level-aim aim --level "$level") ;;
    esac
    read -r cpu rss gl wms fms fcpu p50 p99 max frames <<< "$result"
    printf '%-22s %7s %8s %4s %10s %12s %9s %8s %8s %8s %s\n' "$screen" "$cpu" "$rss" "$gl" "$wms" "$fms" "$fcpu" "$p50" \
      "$p99" "$max" "$frames"
  done
done
