#!/usr/bin/env bash
# A damaged, emptied or read-only save is handled with care, and the save is the player's own:
#   store_care.sh BINARY
# 1. A store with damaged and out-of-range values keeps what can be read, clamps the rest, keeps
#    the damaged file and tells the player on screen.
# 2. A store cut to zero bytes is reported as damaged, not taken for a first start.
# 3. A read-only store (a read-only mount) loads the saved progress and tells the player, once,
#    that progress cannot be saved.
# 4. The data folder is 0700 and its files 0600.
set -uo pipefail
binary=$1
work=$(mktemp -d)
trap '[ -z "${KEEP:-}" ] && rm -rf "$work"' EXIT  # KEEP=1 keeps the dumps and screenshots
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
run() {  # run DATA SCRIPT-TEXT: a headless session; its dump lands in DATA/../dump.json
  local data=$1
  printf '%b' "$2" >"$work/session.script"
  "$binary" --headless --data-dir "$data" --script "$work/session.script" >/dev/null 2>"$work/stderr.txt"
}
has() { grep -Eq -- "$2" "$1" || fail "$3: $(basename "$1") does not match /$2/"; }
sql() { sqlite3 "$1/prefs.sqlite" "PRAGMA ignore_check_constraints = ON; $2"; }

# A store written by the game itself, then damaged by hand.
data="$work/damaged"
run "$data" 'frames 2\n' || fail "first start"
sql "$data" "INSERT OR REPLACE INTO prefs VALUES
  ('Lifes', 0, -5), ('RestLifeTimer', 1, 1e30), ('DateOfExit', 2, '3000-01-01T00:00:00'),
  ('Level.001.StarsCount', 2, '3'), ('Score1', 0, 900), ('OpenLevel', 0, 2147483647),
  ('Gems', 0, 2147483647), ('Strange', 7, 1), ('Level.002.StarsCount', 0, 'two'),
  ('Music', 1, 1e30), ('Sound', 0, -7);"
# Lives clamped to 0, a sane countdown, level 2 open from a star count stored as text, the chosen
# level past the last one back at 1.
run "$data" "frames 3\ndump $work/damaged.json\nscreenshot $work/damaged.png
expect profile.lives == 0\nexpect profile.countdown.length == 5\nexpect map.levels.0.stars == 3
expect map.levels.1.locked == false\nexpect profile.openLevel == 1\nclick SaveNotice\nframes 2\ndump $work/tapped.json\n" ||
  fail "damaged store: $(grep -v '^\[' "$work/stderr.txt" | tail -n 2)"
has "$work/damaged.json" '"notice": "Your saved game was damaged\. Kept what could be read: 1 level won, 0 lives, 1000000000 gems\. The damaged file is kept as prefs\.sqlite\.damaged-' "damaged store"
has "$work/damaged.json" '"countdown": "[0-5][0-9]:[0-5][0-9]"' "a sane life countdown"
grep -q '"notice"' "$work/tapped.json" && fail "a tap does not dismiss the notice"
ls "$data"/prefs.sqlite.damaged-* >/dev/null 2>&1 || fail "damaged store: the damaged file is not kept"
# Told once: the next run finds a sound store and shows nothing.
run "$data" "frames 3\ndump $work/after.json\n" || fail "the run after the damaged one"
grep -q '"notice"' "$work/after.json" && fail "the notice is shown again after the store was mended"

# A store cut to nothing.
data="$work/empty"
run "$data" 'frames 2\n' || fail "first start"
sql "$data" "UPDATE prefs SET value = 3 WHERE key = 'Lifes';"
: >"$data/prefs.sqlite"
rm -f "$data/prefs.sqlite-wal" "$data/prefs.sqlite-shm"
run "$data" "frames 3\ndump $work/empty.json\n" || fail "empty store: the session failed"
has "$work/empty.json" '"notice": "Your saved game was damaged\. Nothing in it could be read' "empty store"

# A read-only store: a private read-only mount when the system allows one, else the file modes
# (which do not bind the super-user).
data="$work/readonly"
run "$data" 'frames 2\n' || fail "first start"
sql "$data" "UPDATE prefs SET value = 3 WHERE key = 'Lifes';
  INSERT OR REPLACE INTO prefs VALUES ('Level.001.StarsCount', 0, 2), ('Score1', 0, 700);"
printf 'frames 3\ndump %s\nexpect profile.lives == 3\nexpect map.levels.0.stars == 2\nexpect map.levels.1.locked == false\n' \
  "$work/readonly.json" >"$work/readonly.script"
if unshare -rm true 2>/dev/null; then
  unshare -rm sh -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" &&
    exec "$2" --headless --data-dir "$1" --script "$3"' sh "$data" "$binary" "$work/readonly.script" \
    >/dev/null 2>"$work/stderr.txt"
elif [ "$(id -u)" -ne 0 ]; then
  chmod a-w "$data" "$data"/*
  "$binary" --headless --data-dir "$data" --script "$work/readonly.script" >/dev/null 2>"$work/stderr.txt"
  chmod u+w "$data" "$data"/*
else
  echo "no way to make a read-only folder here (root without user namespaces)"; exit 77
fi
status=$?
[ "$status" -eq 0 ] || fail "read-only store: exit status $status: $(tail -n 3 "$work/stderr.txt")"
has "$work/readonly.json" '"notice": "Your progress cannot be saved: the saved game can be read but not written' "read-only store"
[ "$(grep -c 'cannot be written' "$work/stderr.txt")" -eq 1 ] || fail "read-only store: not exactly one warning"

# The data folder and every file in it are the owner's only.
data="$work/fresh"
run "$data" 'frames 2\n' || fail "fresh start"
[ "$(stat -c %a "$data")" = 700 ] || fail "the data folder is $(stat -c %a "$data"), not 700"
for f in "$data"/*; do
  [ "$(stat -c %a "$f")" = 600 ] || fail "$(basename "$f") is $(stat -c %a "$f"), not 600"
done

[ "$failures" -eq 0 ] || exit 1
echo "damaged, empty and read-only stores were handled with care; the data folder is owner-only"
