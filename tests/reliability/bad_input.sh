#!/usr/bin/env bash
# Every way of handing the game bad input ends with a clear message and a chosen exit status,
# never an abort: a table of command lines, each with its expected status and a pattern of the
# error output.
#   bad_input.sh BINARY
set -uo pipefail
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/folder" "$work/data"
: >"$work/empty.level"
script() { printf '%b' "$2" >"$work/$1.script"; echo "$work/$1.script"; }

failures=0
runner=()
# check STATUS PATTERN ARGS...: runs the game headless in the scratch data folder.
check() {
  local want=$1 pattern=$2
  shift 2
  timeout -k 5 20 "${runner[@]}" "$binary" --data-dir "$work/data" "$@" >"$work/out.txt" 2>"$work/err.txt"
  local status=$?
  if [ "$status" -ne "$want" ] || ! grep -Eq -- "$pattern" "$work/err.txt"; then
    echo "FAIL: glimmer-pop $*"
    echo "  exit status $status (expected $want), stderr should match /$pattern/:"
    grep -v '^\[info\]' "$work/err.txt" | tail -n 5 | sed 's/^/    /'
    failures=$((failures + 1))
  fi
}

check 2 "/dev/zero: cannot use it as a level file: larger than 256 KiB" --headless --level-file /dev/zero
check 2 "folder: cannot use it as a level file: a directory" --headless --level-file "$work/folder"
check 2 "empty.level: cannot use it as a level file: the file is empty" --headless --level-file "$work/empty.level"
check 2 "/dev/zero: cannot read the script: larger than 1 MiB" --headless --script /dev/zero
check 2 "folder: cannot read the script: a directory" --headless --script "$work/folder"
check 2 "--level needs a level number from 1" --headless --level 0
check 2 "--level 99999: there is no such level \(the levels are 1 to [0-9]+\)" --headless --level 99999
check 2 "--size needs WIDTHxHEIGHT, each from 64 to 8192" --headless --size 10x10
check 2 ":1: press needs world coordinates from -1000 to 1000, not \"1e39\"" --headless --script "$(script press 'press 1e39 0\n')"
check 2 ":1: until needs a time limit in seconds from 0 to 3600, not \"nan\"" --headless --script "$(script nan 'until Playing nan\n')"
check 0 "" --headless --script "$(script tiny 'wait 1e-320\nframes 1\nexpect scene == map\n')"
check 1 ":2: cannot write /dev/full: No space left on device" --headless --script "$(script full 'frames 1\ndump /dev/full\n')"
check 1 ":2: cannot write $work/none/x.json: No such file or directory" --headless --script "$(script nofolder "frames 1\ndump $work/none/x.json\n")"
check 1 ":2: cannot take the screenshot /dev/full" --headless --script "$(script shot 'frames 1\nscreenshot /dev/full\n')"
check 1 ":2: expected scene == \"" --headless --script "$(script utf 'frames 1\nexpect scene == \xff\xfe\n')"
# Without --headless and without a display there is no window to play in: say so.
runner=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER)
check 2 "no display to open a window on" --script "$(script nodisplay 'frames 1\n')"

[ "$failures" -eq 0 ] || { echo "$failures of the bad inputs were not refused cleanly"; exit 1; }
echo "every bad input was refused cleanly"
