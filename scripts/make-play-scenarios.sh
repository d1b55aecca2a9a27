#!/usr/bin/env bash
# Writes tests/scenarios/play_level<N>_<win|lose>.script for the shipped levels: the automated
# player's run, replayed by the game binary to the same end. Run it again after a change to the
# game's rules or levels: `scripts/make-play-scenarios.sh [BUILD_DIR] [LEVELS...]` (LEVELS `none`:
# only tests/scenarios/journey_new_player.script, a new player's first session from the map).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
shift || true
levels=("$@")
if [ ${#levels[@]} -eq 0 ]; then
    n=1
    while [ -f "$root/assets/Levels/$n.txt" ]; do levels+=("$n"); n=$((n + 1)); done
fi
for level in "${levels[@]}"; do
    [ "$level" = none ] && continue  # only the journey
    for goal in win lose; do
        out="$root/tests/scenarios/play_level${level}_${goal}.script"
        won=""
        for seed in 0 1 2 3 4 5; do
            if shots="$("$build/glimmer-autoplay" "$level" "$goal" "$seed" 2>/dev/null)"; then won="$seed"; break; fi
        done
        if [ -z "$won" ]; then echo "level $level: no $goal found" >&2; continue; fi
        {
            echo "#! args: --level $level --seed $won"
            if [ "$goal" = win ]; then
                echo "# The automated player's win of level $level (scripts/make-play-scenarios.sh)."
            else
                echo "# The automated player's loss of level $level: shots that help least (scripts/make-play-scenarios.sh)."
            fi
            echo "until Playing 30"
            echo "$shots"
            if [ "$goal" = win ]; then
                echo "until WinMenu 60"
                echo "expect stars >= 1"
            else
                echo "until PreFailed 60"
                echo "expect moves == 0"
            fi
        } > "$out"
        echo "wrote $out (seed $won)"
    done
done

# A new player's first session from the map, with what the player sees checked along the way; the
# first of a few deals in which the automated player wins level 1 and loses level 2.
journey_seed=""
for seed in 0 1 2 3 4 5; do
    if shots="$("$build/glimmer-autoplay" journey "$seed" 2>/dev/null)"; then journey_seed="$seed"; break; fi
done
if [ -n "$journey_seed" ]; then
    out="$root/tests/scenarios/journey_new_player.script"
    {
        echo "#! args: --seed $journey_seed"
        echo "# A new player's first session (scripts/make-play-scenarios.sh): the map, level 1's start popup,"
        echo "# the tutorial, a win and its menu, back on the map with level 2 open; level 2 lost, the"
        echo "# continue offer bought with gems, lost again, the offer declined, the failure menu, the map."
        echo "expect scene == \"map\""
        echo "expect profile.lives == 5"
        echo "expect profile.gems == 20"
        echo "$shots" | awk '
            { print }
            /^click Level1$/ { print "expect state == PlayMenu" }
            /^click Play$/ { plays++
                if (plays == 1) print "expect scene == \"game\""
                if (plays == 3) { print "expect profile.gems == 8"; print "expect moves == 5" } }
            /^click TutorialClose$/ { print "expect panels.length == 0" }
            /^until WinMenu/ { print "expect stars >= 1" }
            /^click Level2$/ { print "expect state == PlayMenu" }
            /^until PreFailed/ { fails++; print "expect panels.0 == \"PreFailedBanner\""
                if (fails == 1) print "expect profile.gems == 20" }
            /^click CloseMenu$/ { closes++
                if (closes == 1) { print "expect state == GameOver"; print "expect profile.lives == 4" } }
        '
        echo "wait 0.5"
        echo "expect scene == \"map\""
        echo "expect profile.lives == 4"
        echo "expect map.levels.1.locked == false"
    } > "$out"
    echo "wrote $out (seed $journey_seed)"
else
    echo "the journey could not be played to its end" >&2
fi


# Level 1 from the map with the keyboard alone: the journey's shots turned into arrow keys. The
# keyboard's angles fall on a half-degree grid, so not every deal still wins: the first that does.
keyboard="$root/tests/scenarios/keyboard_level1_from_map.script"
keyboard_made=""
for seed in $(seq 0 19); do
    shots="$("$build/glimmer-autoplay" journey "$seed" 2>/dev/null)" || continue
    work="$(mktemp -d)"
    printf '#! args: --seed %s\n%s\n' "$seed" "$shots" > "$work/pointer.script"
    {
        echo "#! args: --seed $seed"
        echo "# The keyboard alone plays level 1 from the map to its win menu: Down shows the focus on the"
        echo "# character's level, Enter opens its start popup and Enter on the focused Play starts it; the"
        echo "# arrows aim each shot and Enter fires it; Enter closes the tutorial. The shots are the automated"
        echo "# player's journey (seed $seed) turned into keys by tools/keyboardplay/from_pointer.py, written by"
        echo "# scripts/make-play-scenarios.sh."
        echo "expect scene == \"map\""
        echo "expect profile.lives == 5"
        echo "expect profile.gems == 20"
        python3 "$root/tools/keyboardplay/from_pointer.py" "$work/pointer.script" WinMenu | tail -n +2 | awk '
            /^key return$/ && !focused { focused = 1; print "key down"; print "expect focus == \"Level1\""; print; print "expect state == PlayMenu"; next }
            /^key return$/ && focused == 1 { focused = 2; print "expect focus == \"Play\""; print; next }
            { print }'
        echo "expect stars >= 1"
        echo "expect panels.0 == \"MenuComplete\""
        echo "wait 1"
        echo "expect focus != null"
    } > "$work/keyboard.script"
    if "$build/glimmer-pop" --headless --seed "$seed" --data-dir "$work/data" --script "$work/keyboard.script" >/dev/null 2>&1; then
        cp "$work/keyboard.script" "$keyboard"
        keyboard_made=$seed
    fi
    rm -rf "$work"
    [ -n "$keyboard_made" ] && break
done
if [ -n "$keyboard_made" ]; then
    echo "wrote $keyboard (seed $keyboard_made)"
else
    echo "no deal of the journey is won with keyboard angles; $keyboard left as it was" >&2
fi
