"""Runs the automated player (glimmer-autoplay) over many levels and seeds in child processes, a
bounded number at once, and turns each run into a record: level, seed, outcome, moves used, stars,
score."""

import csv
import json
import os
import re
import subprocess
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass, asdict

# The machine is shared: never more players than this at once.
MAX_JOBS = 6

SUMMARY = re.compile(r"level (\d+): (\S+) after (\d+) shots, score (-?\d+), stars (\d+)")


@dataclass
class Run:
    level: int
    seed: int
    outcome: str  # "won", "lost" or "failed" (no summary: crash or timeout)
    moves: int
    stars: int
    score: int
    state: str


def play(autoplay, level, seed, assets=None, timeout=180):
    """One run of `glimmer-autoplay LEVEL win SEED`; `assets` points the game at another asset
    folder (GLIMMER_ASSETS)."""
    env = dict(os.environ)
    if assets:
        env["GLIMMER_ASSETS"] = str(assets)
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    try:
        proc = subprocess.run([str(autoplay), str(level), "win", str(seed)], env=env, capture_output=True,
                              text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return Run(level, seed, "failed", 0, 0, 0, "timeout")
    match = SUMMARY.search(proc.stderr)
    if not match:
        return Run(level, seed, "failed", 0, 0, 0, "exit %d" % proc.returncode)
    outcome = "won" if proc.returncode == 0 else "lost"
    return Run(level, seed, outcome, int(match.group(3)), int(match.group(5)), int(match.group(4)), match.group(2))


def play_all(autoplay, jobs, workers=MAX_JOBS, assets=None, progress=None):
    """Plays every (level, seed) of `jobs`; returns the runs in the order of `jobs`."""
    workers = max(1, min(workers, MAX_JOBS))
    done = 0
    started = time.time()
    results = []

    def one(job):
        return play(autoplay, job[0], job[1], assets)

    with ThreadPoolExecutor(max_workers=workers) as pool:
        for run in pool.map(one, jobs):
            results.append(run)
            done += 1
            if progress and done % 50 == 0:
                progress("%d/%d runs, %.0f s" % (done, len(jobs), time.time() - started))
    return results


def simulate_all(autoplay, levels, seeds, timeout=3600):
    """Every level of `levels` over seeds 0..seeds-1 played on the field rules by one
    `glimmer-autoplay --simulate` process; its records, as read_runs reads them."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "runs.jsonl")
        level_list = ",".join(str(level) for level in sorted(levels))
        subprocess.run([str(autoplay), "--simulate", level_list, "win", "--seeds", "0-%d" % (seeds - 1), "--runs-out", out],
                       check=True, timeout=timeout, stdout=subprocess.DEVNULL)
        return read_runs(out)


def write_runs(path, runs):
    with open(path, "w", newline="") as f:
        writer = csv.DictWriter(f, fieldnames=list(Run.__dataclass_fields__))
        writer.writeheader()
        for r in runs:
            writer.writerow(asdict(r))


def read_runs(path):
    """Per-run records: this module's CSV, or the JSON lines of `glimmer-soak --runs-out` (its
    crashed and frozen runs count as failed, an unwinnable end as lost)."""
    with open(path) as f:
        first = f.read(1)
    if first == "{":
        out = []
        with open(path) as f:
            for line in f:
                if not line.strip():
                    continue
                r = json.loads(line)
                outcome = {"won": "won", "lost": "lost", "unwinnable": "lost"}.get(r["outcome"], "failed")
                out.append(Run(int(r["level"]), int(r["seed"]), outcome, int(r.get("moves_used", 0)),
                               int(r.get("stars", 0)), int(r.get("score", 0)), r.get("state", "") or r["outcome"]))
        return out
    with open(path, newline="") as f:
        return [Run(int(r["level"]), int(r["seed"]), r["outcome"], int(r["moves"]), int(r["stars"]), int(r["score"]),
                    r["state"]) for r in csv.DictReader(f)]


def percentile(values, p):
    """The p-th percentile (0..100) by linear interpolation; None for no values."""
    if not values:
        return None
    s = sorted(values)
    k = (len(s) - 1) * p / 100.0
    lo = int(k)
    hi = min(lo + 1, len(s) - 1)
    return s[lo] + (s[hi] - s[lo]) * (k - lo)
