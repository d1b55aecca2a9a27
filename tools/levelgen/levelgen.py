#!/usr/bin/env python3
"""Generates and calibrates the campaign's levels (assets/Levels/1.txt ... 100.txt).

    levelgen.py write [FIRST LAST]        lay out the fields from the plan, generous move limits
    levelgen.py calibrate [FIRST LAST]    measure them with the automated player and set the
                                          move limits from the measured moves
    levelgen.py recut --runs FILE         cut the move limits of the shipped levels again from a
                                          report's runs (after a change to the rules made levels
                                          easier); a limit is only ever lowered

The move limit of a level is the number of moves within which the planned share of the measured
runs reached the goal (campaign.target_win_rate); the report shows it as the 75th percentile of the
winning moves plus a margin. Star marks come from the winning scores of the report's runs
(difficulty-report --set-stars): 1 star the lowest, 2 stars the median, 3 stars the 80th percentile.
"""

import argparse
import math
import random
import sys
from pathlib import Path

import campaign as c
import runs

ROOT = Path(__file__).resolve().parents[2]
LEVELS = ROOT / "assets" / "Levels"
COLS, GRID_ROWS = 11, 70
GENEROUS_LIMIT = 70


def cells_in_row(row):
    return COLS if row % 2 == 0 else COLS - 1


def mirror(row, col):
    return cells_in_row(row) - 1 - col


def colour_field(level, rng, height):
    """Symmetric rows of short runs of one colour, so that groups of two and three stand ready."""
    palette = c.colours(level)
    grid = [[0] * COLS for _ in range(GRID_ROWS)]
    for r in range(height):
        n = cells_in_row(r)
        half = (n + 1) // 2
        col = 0
        while col < half:
            run = rng.choice([1, 2, 2, 3])
            colour = rng.choice(palette)
            for k in range(run):
                if col + k < half:
                    grid[r][col + k] = colour
                    grid[r][mirror(r, col + k)] = colour
            col += run
    # Every colour of the palette shows, in palette order, in the first row: the level then plays
    # exactly these colours in this order.
    for i, colour in enumerate(palette):
        grid[0][i] = colour
        grid[0][mirror(0, i)] = colour
    return grid


def hex_distance(a, b):
    def cube(row, col):
        x = col - (row - (row & 1)) // 2
        return x, -x - row, row
    (ax, ay, az), (bx, by, bz) = cube(*a), cube(*b)
    return max(abs(ax - bx), abs(ay - by), abs(az - bz))


def round_field(level, rng):
    """A disc of balls around the centre ball at row 4, column 5."""
    centre = (4, 5)
    radius = 3 if level < 40 else 4
    grid = colour_field(level, rng, 9)
    for r in range(9):
        for col in range(COLS):
            if col >= cells_in_row(r) or hex_distance((r, col), centre) > radius:
                grid[r][col] = 0
    grid[4][5] = c.CENTRE
    # Palette order: the first ball of each colour, read row by row, follows the plan.
    palette = c.colours(level)
    ring = [(r, col) for r in range(9) for col in range(cells_in_row(r)) if grid[r][col] not in (0, c.CENTRE)]
    for (r, col), colour in zip(ring, palette):
        grid[r][col] = colour
    return grid, centre


def symmetric_spots(rng, grid, rows_from, rows_to, count, avoid=()):
    """Up to `count` cells holding a plain ball in rows [rows_from, rows_to), in mirrored pairs."""
    spots = [(r, col) for r in range(rows_from, rows_to) for col in range(cells_in_row(r) // 2)
             if 1 <= grid[r][col] <= 6 and (r, col) not in avoid and r > 0]
    rng.shuffle(spots)
    chosen = []
    for r, col in spots:
        if len(chosen) >= count:
            break
        chosen.append((r, col))
        chosen.append((r, mirror(r, col)))
    return chosen[:count + (count % 2)]


def place(grid, spots, code_of):
    for r, col in spots:
        grid[r][col] = code_of(grid[r][col])


def specials(level, rng, grid, height):
    """The field's special balls, each from the level that introduces it; a new one shows in
    numbers on its own level."""
    depth = max(2, height)
    def amount(thing, usual):
        if not c.introduced(level, thing):
            return 0
        first = c.tutorial_pages()[thing]
        return usual + 2 if level == first else (usual if rng.random() < 0.6 else 0)
    place(grid, symmetric_spots(rng, grid, 2, depth, amount("steel", 2)), lambda v: c.STEEL)
    place(grid, symmetric_spots(rng, grid, 1, depth, amount("ice", 2)), lambda v: c.ICE + v)
    place(grid, symmetric_spots(rng, grid, 1, depth, amount("lightning", 2)), lambda v: c.LIGHTNING)
    place(grid, symmetric_spots(rng, grid, 1, depth, amount("cloud", 2)), lambda v: c.CLOUD)
    if c.introduced(level, "fieldpowerups"):
        n = amount("fieldpowerups", 2)
        offered = [code for code, on in zip((c.FIRE_BALL, c.GROW_BALL, c.WATER_BALL, c.TRIPLE_BALL), c.powerups(level)) if on]
        kind = rng.choice(offered)
        place(grid, symmetric_spots(rng, grid, 1, depth, n), lambda v: kind)


def cubs(level, rng, grid, height):
    """The animals to rescue: one at first, up to four, hanging deeper along the map."""
    count = 1 if level < 10 else (2 if level < 40 else rng.choice([2, 3, 4]))
    deepest = max(1, min(height - 1, 1 + level // 15))
    spots = [(r, col) for r in range(0, deepest + 1) for col in range(cells_in_row(r)) if 1 <= grid[r][col] <= 6]
    rng.shuffle(spots)
    placed = 0
    for r, col in spots:
        if placed >= count:
            break
        # The first row keeps its palette cells.
        if r == 0 and (col < len(c.colours(level)) or mirror(0, col) < len(c.colours(level))):
            continue
        grid[r][col] = c.CUB + grid[r][col]
        placed += 1


def layout(level, seed):
    rng = random.Random(level * 7919 + seed)
    kind = c.goal(level)
    if kind == c.ROUND:
        grid, centre = round_field(level, rng)
        height = 9
        specials(level, rng, grid, height)
        grid[centre[0]][centre[1]] = c.CENTRE
    else:
        height = c.rows(level)
        grid = colour_field(level, rng, height)
        if kind == c.RESCUE:
            cubs(level, rng, grid, height)
        specials(level, rng, grid, height)
        if kind == c.TOP and c.introduced(level, "steel"):
            # Steel at both ends of the top row keeps the field hanging until the goal is reached.
            grid[0][0] = grid[0][COLS - 1] = c.STEEL
    return kind, grid


def plain_colours(grid):
    """The plain colours the game will play: those of the plain balls and the animals."""
    found = set()
    for row in grid:
        for v in row:
            if 1 <= v <= 6:
                found.add(v)
            elif c.CUB + 1 <= v <= c.CUB + 6:
                found.add(v - c.CUB)
    return found


def level_text(level, kind, grid, limit, stars):
    lines = ["MODE %d" % kind, "SIZE %d/%d" % (COLS, GRID_ROWS), "LIMIT 0/%d" % limit,
             "COLOR LIMIT %d" % len(plain_colours(grid)), "STARS %d/%d/%d" % tuple(stars),
             "POWERUPS %s" % "/".join(str(f) for f in c.powerups(level))]
    lines += [" ".join(str(v) for v in row) for row in grid]
    return "\n".join(lines) + "\n"


def read_level(level):
    text = (LEVELS / ("%d.txt" % level)).read_text()
    head = {}
    grid = []
    for line in text.splitlines():
        for key in ("MODE ", "SIZE ", "LIMIT ", "COLOR LIMIT ", "STARS ", "POWERUPS "):
            if line.startswith(key):
                head[key.strip()] = line[len(key):].strip()
                break
        else:
            if line.strip():
                grid.append([int(v) for v in line.split()])
    return head, grid


def rewrite(level, limit=None, stars=None):
    head, grid = read_level(level)
    limit = limit if limit is not None else int(head["LIMIT"].split("/")[1])
    stars = stars if stars is not None else [int(v) for v in head["STARS"].split("/")]
    (LEVELS / ("%d.txt" % level)).write_text(level_text(level, int(head["MODE"]), grid, limit, stars))


def cmd_write(first, last):
    for level in range(first, last + 1):
        kind, grid = layout(level, 0)
        (LEVELS / ("%d.txt" % level)).write_text(level_text(level, kind, grid, GENEROUS_LIMIT, [10, 20, 30]))
    print("wrote levels %d-%d" % (first, last))


def limit_for(moves_of_runs, target):
    """The fewest moves within which `target` of the runs (a list of moves, None for a run that
    never won) reached the goal."""
    total = len(moves_of_runs)
    needed = max(1, round(target * total))
    won = sorted(m for m in moves_of_runs if m is not None)
    if len(won) < needed:
        return None
    return max(won[needed - 1], 1)


def cmd_calibrate(first, last, seeds, autoplay, jobs, attempts):
    """Lays out each level, measures it with a generous move limit, and keeps the first layout the
    automated player wins often enough; the move limit is then cut to the planned win rate."""
    out = ROOT / "build" / "difficulty"
    out.mkdir(parents=True, exist_ok=True)
    pending = list(range(first, last + 1))
    best = {}  # level -> (wins, layout seed, moves of the runs)
    all_runs = []
    for attempt in range(attempts):
        if not pending:
            break
        for level in pending:
            kind, grid = layout(level, attempt)
            (LEVELS / ("%d.txt" % level)).write_text(level_text(level, kind, grid, GENEROUS_LIMIT, [10, 20, 30]))
        work = [(level, seed) for level in pending for seed in range(seeds)]
        print("attempt %d: %d levels" % (attempt, len(pending)), flush=True)
        results = runs.play_all(autoplay, work, jobs, assets=ROOT / "assets", progress=lambda s: print(s, flush=True))
        all_runs += results
        still = []
        for level in pending:
            moves = [r.moves if r.outcome == "won" else None for r in results if r.level == level]
            wins = sum(1 for m in moves if m is not None)
            if level not in best or wins > best[level][0]:
                best[level] = (wins, attempt, moves)
            target = c.target_win_rate(level)
            if wins < min(0.9, target + 0.05) * len(moves):
                still.append(level)
        pending = still
    runs.write_runs(out / ("calibration-%d-%d.csv" % (first, last)), all_runs)
    for level in range(first, last + 1):
        wins, attempt, moves = best[level]
        kind, grid = layout(level, attempt)
        target = c.target_win_rate(level)
        limit = limit_for(moves, target) or GENEROUS_LIMIT
        (LEVELS / ("%d.txt" % level)).write_text(level_text(level, kind, grid, limit, [10, 20, 30]))
        won = [m for m in moves if m is not None]
        p75 = runs.percentile(won, 75)
        print("level %3d: layout %d, target %.2f, won %d/%d at %d moves, limit %d (p75 %s)" % (
            level, attempt, target, wins, len(moves), GENEROUS_LIMIT, limit, "%.1f" % p75 if p75 else "-"), flush=True)


def cmd_recut(runs_file, first, last):
    """Lowers the move limit of each level won clearly more often than planned (by more than the
    calibration's 5 points) to the fewest moves within which its planned share of the measured runs
    reached the goal. The runs were played with the current limit, so a level now harder than
    planned keeps its limit, and one close to its plan is left alone."""
    results = runs.read_runs(runs_file)
    for level in range(first, last + 1):
        moves = [r.moves if r.outcome == "won" else None for r in results if r.level == level]
        if not moves:
            continue
        head, _ = read_level(level)
        current = int(head["LIMIT"].split("/")[1])
        target = c.target_win_rate(level)
        cut = limit_for(moves, target)
        wins = sum(1 for m in moves if m is not None)
        recut = cut is not None and cut < current and wins > (target + 0.05) * len(moves)
        if recut:
            rewrite(level, limit=cut)
        print("level %3d: target %.2f, won %d/%d at %d moves, limit %d" % (
            level, target, wins, len(moves), current, cut if recut else current), flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("command", choices=["write", "calibrate", "recut"])
    parser.add_argument("first", nargs="?", type=int, default=1)
    parser.add_argument("last", nargs="?", type=int, default=c.LEVELS)
    parser.add_argument("--seeds", type=int, default=40)
    parser.add_argument("--jobs", type=int, default=runs.MAX_JOBS)
    parser.add_argument("--attempts", type=int, default=6)
    parser.add_argument("--autoplay", default=str(ROOT / "build" / "glimmer-autoplay"))
    parser.add_argument("--runs", help="recut: the report's per-run records (glimmer-soak --runs-out)")
    args = parser.parse_args()
    if args.command == "write":
        cmd_write(args.first, args.last)
    elif args.command == "recut":
        if not args.runs:
            parser.error("recut needs --runs FILE")
        cmd_recut(args.runs, args.first, args.last)
    else:
        cmd_calibrate(args.first, args.last, args.seeds, args.autoplay, args.jobs, args.attempts)


if __name__ == "__main__":
    sys.exit(main())
