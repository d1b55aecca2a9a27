#!/usr/bin/env bash
# A real window (on a virtual X server) keeps its size and place between runs: a first run with no
# --size opens a 16:9 window sized to the screen; a run at --size stores that size on quit; a run without --size opens where the stored values say, and a
# stored place on no screen falls back to a centred window of the stored size.
set -euo pipefail
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'frames 3\nquit\n' > "$work/quit.script"
run() { xvfb-run -a -s "-screen 0 1600x900x24" env -u SDL_VIDEODRIVER "$binary" --data-dir "$work/data" --script "$work/quit.script" "$@" 2>&1 | sed -n 's/.*\] window //p'; }
pref() { sqlite3 "$work/data/prefs.sqlite" "$1"; }

fresh=$(run)
[ "$fresh" = "1280x720 at 160,90" ] || { echo "first run without --size: window $fresh"; exit 1; }
rm -rf "$work/data"

first=$(run --size 700x500)
[ "$first" = "700x500 at 450,200" ] || { echo "first run: window $first"; exit 1; }
[ "$(pref "select value from prefs where key='WindowWidth'")" = 700 ] || { echo "width not stored"; exit 1; }

pref "update prefs set value=120 where key='WindowX'; update prefs set value=40 where key='WindowY'; update prefs set value=820 where key='WindowWidth'"
second=$(run)
[ "$second" = "820x500 at 120,40" ] || { echo "second run: window $second"; exit 1; }

pref "update prefs set value=9000 where key='WindowX'"
third=$(run)
[ "$third" = "820x500 at 390,200" ] || { echo "off-screen place: window $third"; exit 1; }
echo "window memory: $first / $second / $third"
