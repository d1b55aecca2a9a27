#!/usr/bin/env python3
"""The difficulty report: plays every level of the map with the automated player over many seeds
and writes, per level, the win rate, the moves used by the wins (median, 75th percentile) and the
winning scores, as a table (docs/difficulty.md) and a plot of win rate against level
(docs/difficulty.svg).

    report.py [--seeds 100] [--jobs 6] [--runs FILE] [--set-stars]

--runs reads the per-run records (CSV: level, seed, outcome, moves, stars, score, state) instead of
playing; --set-stars writes each level's star marks from its winning scores (1 star the lowest,
2 stars the median, 3 stars the 80th percentile) before the table counts the stars.
"""

import argparse
import statistics
import sys
from pathlib import Path

import runs
import campaign

ROOT = Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"
LEVELS = ASSETS / "Levels"
GOALS = {0: "Top", 1: "Round", 2: "Rescue"}
SPIKE = 0.15


def map_levels():
    """Levels/1, Levels/2, ... up to the first one missing, as the map lays them out."""
    n = 0
    while (LEVELS / ("%d.txt" % (n + 1))).exists():
        n += 1
    return list(range(1, n + 1))


def header(level):
    head = {}
    for line in (LEVELS / ("%d.txt" % level)).read_text().splitlines():
        for key in ("MODE", "LIMIT", "STARS", "POWERUPS", "COLOR LIMIT"):
            if line.startswith(key + " "):
                head[key] = line[len(key) + 1:].strip()
    return head


def round_to(value, step=10):
    return int(value // step * step)


def star_marks(scores):
    """1 star the lowest winning score, 2 the median, 3 the 80th percentile (rounded down to tens,
    each above the one before)."""
    one = round_to(min(scores))
    two = max(one + 10, round_to(statistics.median(scores)))
    three = max(two + 10, round_to(runs.percentile(scores, 80)))
    return [max(10, one), two, three]


def set_stars(level, marks):
    path = LEVELS / ("%d.txt" % level)
    lines = path.read_text().splitlines()
    lines = ["STARS %d/%d/%d" % tuple(marks) if line.startswith("STARS ") else line for line in lines]
    path.write_text("\n".join(lines) + "\n")


def summarise(level, mine):
    head = header(level)
    wins = [r for r in mine if r.outcome == "won"]
    marks = [int(v) for v in head["STARS"].split("/")]
    scores = [r.score for r in wins]
    moves = [r.moves for r in wins]
    three = sum(1 for s in scores if s >= marks[2])
    row = {
        "level": level,
        "goal": GOALS.get(int(head["MODE"]), head["MODE"]),
        "limit": int(head["LIMIT"].split("/")[1]),
        "runs": len(mine),
        "wins": len(wins),
        "failed": sum(1 for r in mine if r.outcome == "failed"),
        "rate": len(wins) / len(mine) if mine else 0.0,
        "target": campaign.target_win_rate(level) if level <= campaign.LEVELS else None,
        "median": statistics.median(moves) if moves else None,
        "p75": runs.percentile(moves, 75),
        "score_min": min(scores) if scores else None,
        "score_median": statistics.median(scores) if scores else None,
        "score_p80": runs.percentile(scores, 80),
        "three": three / len(wins) if wins else 0.0,
        "marks": marks,
    }
    return row


def fmt(v, pattern="%.0f"):
    return "–" if v is None else pattern % v


def write_table(rows, path, seeds, simulated=False):
    player = ("The automated player on the field rules alone (`glimmer-autoplay --simulate LEVEL win --seed SEED`: "
              "the flight estimated, lamps and power-ups simplified; see src/field/LevelSimulation.h)" if simulated
              else "The automated player (`glimmer-autoplay LEVEL win SEED`)")
    renew = "scripts/difficulty-report.sh --simulate" if simulated else "scripts/difficulty-report.sh"
    out = ["# Difficulty report" + (" (simulated)" if simulated else ""), "",
           "%s on every level of the map, seeds 0-%d. "
           "Renew with `%s`; the plot is [difficulty.svg](difficulty.svg)." % (player, seeds - 1, renew),
           "",
           "Moves and scores are those of the won runs; 3★ is the share of the wins that reach the level's "
           "three-star mark. A failed run (crash or freeze) counts as not won.", "",
           "| level | goal | moves | runs | won | plan | moves median | moves p75 | score min | score median | score p80 | stars 1/2/3 | 3★ of wins | failed |",
           "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|---:|---:|"]
    for r in rows:
        out.append("| %d | %s | %d | %d | %.0f %% | %s | %s | %s | %s | %s | %s | %s | %.0f %% | %d |" % (
            r["level"], r["goal"], r["limit"], r["runs"], 100 * r["rate"],
            "–" if r["target"] is None else "%.0f %%" % (100 * r["target"]),
            fmt(r["median"], "%g"), fmt(r["p75"], "%.1f"), fmt(r["score_min"]), fmt(r["score_median"]),
            fmt(r["score_p80"]), "/".join(str(m) for m in r["marks"]), 100 * r["three"], r["failed"]))
    rates = [r["rate"] for r in rows]
    out += ["", "Won in at least 30 %% of runs: %d of %d levels; lost in some: %d; three stars in at most a third "
            "of the wins: %d." % (sum(1 for x in rates if x >= 0.3), len(rows), sum(1 for r in rows if r["wins"] < r["runs"]),
                                   sum(1 for r in rows if r["three"] <= 1 / 3)), ""]
    spikes = [rows[i]["level"] for i in range(1, len(rows) - 1)
              if rows[i]["rate"] < min(rows[i - 1]["rate"], rows[i + 1]["rate"]) - SPIKE]
    out += ["Spikes (a level won %.0f points less often than both its neighbours): %s." % (
        100 * SPIKE, ", ".join(str(n) for n in spikes) if spikes else "none"), ""]
    path.write_text("\n".join(out))


def write_plot(rows, path):
    """Win rate (dots, joined) and the planned rate (dashed) against the level number."""
    w, h = 960, 420
    left, right, top, bottom = 60, 20, 30, 50
    n = max(r["level"] for r in rows)
    def x(level):
        return left + (level - 1) * (w - left - right) / max(1, n - 1)
    def y(rate):
        return top + (1 - rate) * (h - top - bottom)
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
             'font-family="sans-serif" font-size="12">' % (w, h, w, h),
             '<rect width="100%" height="100%" fill="white"/>',
             '<text x="%d" y="18" font-size="14" font-weight="bold">Win rate of the automated player by level</text>' % left]
    for pct in range(0, 101, 10):
        yy = y(pct / 100)
        parts.append('<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" stroke="#ddd"/>' % (left, yy, w - right, yy))
        parts.append('<text x="%d" y="%.1f" text-anchor="end">%d %%</text>' % (left - 6, yy + 4, pct))
    for level in range(10, n + 1, 10):
        parts.append('<text x="%.1f" y="%d" text-anchor="middle">%d</text>' % (x(level), h - bottom + 18, level))
        parts.append('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" stroke="#eee"/>' % (x(level), top, x(level), h - bottom))
    parts.append('<text x="%d" y="%d" text-anchor="middle">level</text>' % ((w + left) // 2, h - 10))
    parts.append('<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" stroke="#c33" stroke-dasharray="3 3"/>' % (left, y(0.3), w - right, y(0.3)))
    planned = [r for r in rows if r["target"] is not None]
    if planned:
        parts.append('<polyline fill="none" stroke="#999" stroke-width="1.5" stroke-dasharray="6 4" points="%s"/>' %
                     " ".join("%.1f,%.1f" % (x(r["level"]), y(r["target"])) for r in planned))
    parts.append('<polyline fill="none" stroke="#5b2a9c" stroke-width="2" points="%s"/>' %
                 " ".join("%.1f,%.1f" % (x(r["level"]), y(r["rate"])) for r in rows))
    for r in rows:
        parts.append('<circle cx="%.1f" cy="%.1f" r="3" fill="#5b2a9c"><title>level %d: %.0f %%</title></circle>' %
                     (x(r["level"]), y(r["rate"]), r["level"], 100 * r["rate"]))
    lx = w - right - 250
    parts.append('<line x1="%d" y1="40" x2="%d" y2="40" stroke="#5b2a9c" stroke-width="2"/><text x="%d" y="44">measured win rate</text>' % (lx, lx + 30, lx + 36))
    parts.append('<line x1="%d" y1="58" x2="%d" y2="58" stroke="#999" stroke-dasharray="6 4"/><text x="%d" y="62">planned</text>' % (lx, lx + 30, lx + 36))
    parts.append('<line x1="%d" y1="76" x2="%d" y2="76" stroke="#c33" stroke-dasharray="3 3"/><text x="%d" y="80">30 %%</text>' % (lx, lx + 30, lx + 36))
    parts.append("</svg>")
    path.write_text("\n".join(parts) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seeds", type=int, default=100)
    parser.add_argument("--jobs", type=int, default=runs.MAX_JOBS)
    parser.add_argument("--runs", help="per-run records to report on instead of playing")
    parser.add_argument("--set-stars", action="store_true")
    parser.add_argument("--autoplay", default=str(ROOT / "build" / "glimmer-autoplay"))
    parser.add_argument("--out", default=str(ROOT / "docs"))
    parser.add_argument("--assets", help="the asset folder whose levels are played (default: the source's)")
    parser.add_argument("--simulate", action="store_true",
                        help="play the levels on the field rules (glimmer-autoplay --simulate), all in one process")
    args = parser.parse_args()
    if args.simulate and args.set_stars:
        parser.error("--set-stars takes the star marks from real runs only")
    if args.simulate and args.assets:
        parser.error("--simulate plays the source's levels")
    global ASSETS, LEVELS
    if args.assets:
        ASSETS = Path(args.assets).resolve()
        LEVELS = ASSETS / "Levels"
    levels = map_levels()
    if args.runs:
        records = [r for r in runs.read_runs(args.runs) if r.level in levels]
        seeds = len({r.seed for r in records})
    elif args.simulate:
        records = [r for r in runs.simulate_all(args.autoplay, levels, args.seeds) if r.level in levels]
        seeds = args.seeds
    else:
        work = [(level, seed) for level in levels for seed in range(args.seeds)]
        records = runs.play_all(args.autoplay, work, args.jobs, assets=ASSETS,
                                progress=lambda s: print(s, file=sys.stderr, flush=True))
        seeds = args.seeds
        (ROOT / "build" / "difficulty").mkdir(parents=True, exist_ok=True)
        runs.write_runs(ROOT / "build" / "difficulty" / ("runs-%d.csv" % seeds if args.set_stars else "runs.csv"), records)
    if args.set_stars:
        for level in levels:
            scores = [r.score for r in records if r.level == level and r.outcome == "won"]
            if scores:
                set_stars(level, star_marks(scores))
    rows = [summarise(level, [r for r in records if r.level == level]) for level in levels]
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    write_table(rows, out / "difficulty.md", seeds, simulated=args.simulate)
    write_plot(rows, out / "difficulty.svg")
    print((out / "difficulty.md").read_text())


if __name__ == "__main__":
    sys.exit(main())
