#!/usr/bin/env python3
"""How long the autoplay bot takes over each level of the catalogue, from a fresh profile.

  python3 tools/levelgen/bot_times.py [--bin build/bin] [--seconds 2400] [--seed 1]

Runs `vorn --autoplay` on the null renderer with a fixed frame time and a script that only takes a
snapshot every game second; a level's time is the game time from its first snapshot to the first
one on the next level (the win sequence and the reload included), its tries the times it was set
up. Pieces come from `vorn-tool level-info`. Prints one row a level, then the ones over 120 s.
"""
import argparse
import csv
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FRAME = 0.0166667


def catalogue():
    with open(os.path.join(ROOT, "assets", "NewLevelList.csv")) as f:
        return [row["Level"] for row in csv.DictReader(f)]


def pieces(tool, name):
    out = subprocess.run([tool, "level-info", name], capture_output=True, text=True).stdout
    for line in reversed(out.splitlines()):
        if line.startswith("{"):
            return json.loads(line).get("fragmentCount")
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bin", default=os.path.join(ROOT, "build", "bin"))
    ap.add_argument("--seconds", type=int, default=2400, help="game seconds to play")
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    names = catalogue()
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, "probe.json")
        with open(script, "w") as f:
            json.dump([{"wait": 1}, {"snapshot": "t"}] * args.seconds, f)
        snaps = os.path.join(tmp, "snap.jsonl")
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", LP_NUM_THREADS="1")
        run = subprocess.run([os.path.join(args.bin, "vorn"), "--headless", "--renderer", "null", "--fixed-dt",
                              str(FRAME), "--seed", str(args.seed), "--autoplay", "--data-dir", tmp, "--script",
                              script, "--snapshots", snaps], capture_output=True, text=True, env=env)
        log = run.stderr + run.stdout
        setups = re.findall(r"Gameplay: level '([^']*)' set up", log)
        # Upgrade visits that bought nothing (no coins, no video), per set-up: the bot's idle time.
        idle = [part.count("the upgrade tap bought nothing") for part in re.split(r"Gameplay: level '[^']*' set up", log)[1:]]
        errors = [l for l in (run.stderr + run.stdout).splitlines() if l.startswith("[error]")]
        first = {}
        with open(snaps) as f:
            for line in f:
                d = json.loads(line)
                first.setdefault(d["profile"]["level"], d["frame"] * FRAME)
    # Tries: the set-ups of one level in a row (a loss sets the same level up again).
    tries = []
    for name, wasted in zip(setups, idle):
        if tries and tries[-1][0] == name and len(tries) <= len(first):
            tries[-1][1] += 1
            tries[-1][2] += wasted
        else:
            tries.append([name, 1, wasted])
    levels = sorted(first)
    print(f"{'level':>5} {'name':16} {'pieces':>6} {'seconds':>7} {'tries':>5} {'idle upgrade visits':>19}")
    slow = []
    for a, b in zip(levels, levels[1:]):
        name = names[(a - 1) % len(names)]
        secs = first[b] - first[a]
        print(f"{a:5} {name:16} {pieces(os.path.join(args.bin, 'vorn-tool'), name) or '?':>6} {secs:7.1f} "
              f"{tries[a - 1][1] if a - 1 < len(tries) else '?':>5} {tries[a - 1][2] if a - 1 < len(tries) else '?':>19}")
        if secs > 120:
            slow.append(name)
    if levels:
        print(f"level {levels[-1]} still running after {args.seconds} s of play")
    print("over 120 s:", ", ".join(slow) or "none")
    for e in errors[:10]:
        print(e, file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
