#!/usr/bin/env python3
"""Turns a pointer session (the automated player's `shoot X Y` and `click NAME` lines) into the
same session played with the keyboard alone: arrows and Enter move the focus through the map and
the panels, and every shot is aimed with Left / Right (1.5 degrees a frame, held) and Up / Down
(1 degree a press) before Enter fires.

    from_pointer.py SESSION.script [UNTIL_STATE] > KEYBOARD.script

Keyboard angles fall on a half-degree grid, so a shot may leave a little off the pointer's line;
the result is a new session to be checked by running it, not a copy that must replay the same.
Lines after the first `until UNTIL_STATE` are left out.
"""
import math
import sys

PIVOT = (0.0, -4.45)   # the catapult
TURN = 1.5             # degrees per frame while Left / Right is held (90 a second at 60 frames)
NUDGE = 1.0            # degrees per Up / Down press


def keys_for(current, target):
    """Frames of turning and nudges that bring the aim from `current` to nearest `target`."""
    best = None
    for nudges in range(-3, 4):
        rest = target - current - nudges * NUDGE
        frames = round(rest / TURN)
        reached = current + frames * TURN + nudges * NUDGE
        cost = (abs(reached - target), abs(frames) + abs(nudges))
        if best is None or cost < best[0]:
            best = (cost, frames, nudges, reached)
    return best[1], best[2], best[3]


def main():
    session, stop = sys.argv[1], (sys.argv[2] if len(sys.argv) > 2 else None)
    angle = 90.0
    out = []
    for line in open(session):
        line = line.rstrip('\n')
        words = line.split()
        if line.startswith('#!'):
            out.append(line)
        elif words[:1] == ['shoot']:
            x, y = float(words[1]), float(words[2])
            target = math.degrees(math.atan2(y - PIVOT[1], x - PIVOT[0]))
            frames, nudges, angle_after = keys_for(angle, target)
            # Left turns the angle up (towards 180), Right down.
            if frames:
                out.append('hold %s %.4f' % ('left' if frames > 0 else 'right', (abs(frames) - 0.5) / 60.0))
            # Up nudges towards 90 degrees, Down away from it.
            side = 1 if (angle + frames * TURN) < 90 else -1
            for _ in range(abs(nudges)):
                towards_up = (nudges > 0) == (side > 0)
                out.append('key %s' % ('up' if towards_up else 'down'))
            out.append('key return')
            angle = angle_after
        elif words[:1] == ['click']:
            out.append('key return')
        elif line.startswith('#'):
            continue
        else:
            out.append(line)
        if stop and words[:2] == ['until', stop]:
            break
    print('\n'.join(out))


if __name__ == '__main__':
    main()
