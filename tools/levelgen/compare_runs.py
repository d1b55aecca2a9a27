"""Compares two sets of per-run records level by level (for example the real game's, from
glimmer-soak --runs-out, and the simulation's, from glimmer-autoplay --simulate ... --runs-out):
win rate and the median moves of the won runs of each, and how far apart they are.

    python3 tools/levelgen/compare_runs.py REAL.jsonl SIMULATED.jsonl [--table]
"""

import argparse
import statistics
import sys

import runs


def summary(records):
    """Per level: (runs, win rate, median moves of the wins or None)."""
    out = {}
    for level in sorted({r.level for r in records}):
        mine = [r for r in records if r.level == level]
        wins = [r.moves for r in mine if r.outcome == "won"]
        out[level] = (len(mine), len(wins) / len(mine), statistics.median(wins) if wins else None)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("first")
    parser.add_argument("second")
    parser.add_argument("--table", action="store_true", help="also print every level's row")
    args = parser.parse_args()
    a, b = summary(runs.read_runs(args.first)), summary(runs.read_runs(args.second))
    levels = sorted(set(a) & set(b))
    if not levels:
        print("no level in both", file=sys.stderr)
        return 1
    rate_gaps, move_gaps = [], []
    if args.table:
        print("| level | runs | won (first) | won (second) | moves (first) | moves (second) |")
        print("|---:|---:|---:|---:|---:|---:|")
    for level in levels:
        (na, ra, ma), (nb, rb, mb) = a[level], b[level]
        rate_gaps.append(rb - ra)
        if ma is not None and mb is not None:
            move_gaps.append(mb - ma)
        if args.table:
            print("| %d | %d/%d | %.0f %% | %.0f %% | %s | %s |" % (level, na, nb, 100 * ra, 100 * rb,
                                                                    "–" if ma is None else "%g" % ma,
                                                                    "–" if mb is None else "%g" % mb))
    overall_a = statistics.mean(a[l][1] for l in levels)
    overall_b = statistics.mean(b[l][1] for l in levels)
    abs_rate = sorted(abs(g) for g in rate_gaps)
    print("levels: %d" % len(levels))
    print("mean win rate: first %.1f %%, second %.1f %%" % (100 * overall_a, 100 * overall_b))
    print("win-rate gap per level (second - first): mean %+.1f points, median |gap| %.1f, p90 |gap| %.1f, max |gap| %.1f"
          % (100 * statistics.mean(rate_gaps), 100 * statistics.median(abs_rate),
             100 * abs_rate[int(0.9 * (len(abs_rate) - 1))], 100 * abs_rate[-1]))
    print("levels within 10 points: %d, within 20 points: %d" % (sum(1 for g in abs_rate if g <= 0.1),
                                                                 sum(1 for g in abs_rate if g <= 0.2)))
    if move_gaps:
        abs_moves = sorted(abs(g) for g in move_gaps)
        print("median moves of the wins, gap per level (second - first): mean %+.2f, median |gap| %g, max |gap| %g"
              % (statistics.mean(move_gaps), statistics.median(abs_moves), abs_moves[-1]))
    if len(levels) > 2:
        ra = [a[l][1] for l in levels]
        rb = [b[l][1] for l in levels]
        print("correlation of the per-level win rates: %.2f" % statistics.correlation(ra, rb))
    return 0


if __name__ == "__main__":
    sys.exit(main())
