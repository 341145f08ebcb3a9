#!/usr/bin/env python3
"""Writes docs/levels.md: every car, bus and truck level as the autopilot plays it, by day.

    tools/levels_table.py [BUILD_DIR]

Runs the autopilot's level tests (build/tests/test_game_autopilot) in four shards side by
side, reads the figures each run records and writes one table per class with a row per
level: the time the run took, the time left on the countdown, the collisions and the gear
changes.
"""
import json
import re
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SHARDS = 4


def run(build):
    program = os.path.join(build, "tests", "test_game_autopilot")
    if not os.path.exists(program):
        sys.exit("levels_table: %s not found; build first (tools/build.sh)" % program)
    out = tempfile.mkdtemp()
    procs = []
    for shard in range(SHARDS):
        env = dict(os.environ, GTEST_TOTAL_SHARDS=str(SHARDS), GTEST_SHARD_INDEX=str(shard), BAYMARK_QUIET_LOG="1")
        report = os.path.join(out, "shard%d.json" % shard)
        procs.append(subprocess.Popen(
            [program, "--gtest_filter=*Levels/AutopilotLevel.*", "--gtest_output=json:" + report],
            env=env, stdout=subprocess.DEVNULL))
    failed = [p.wait() for p in procs]
    rows = {}
    for shard in range(SHARDS):
        with open(os.path.join(out, "shard%d.json" % shard)) as f:
            for suite in json.load(f)["testsuites"]:
                for case in suite["testsuite"]:
                    cls = re.match(r"(\w*?)Levels/", suite["name"]).group(1)
                    level = int(re.search(r"(\d+)$", case["name"]).group(1))
                    rows.setdefault(cls, {})[level] = case
    return rows, any(failed)


def clock(seconds):
    seconds = float(seconds)
    return "%d:%04.1f" % (int(seconds // 60), seconds % 60)


CLASSES = [("Car", "The car levels", "the first car, Hatchback"), ("Bus", "The bus levels", "the first bus, CityBus"),
           ("Truck", "The truck levels", "the first truck, Hauler, with its trailer")]


def table(title, who, rows):
    lines = [
        "## %s" % title,
        "",
        "Played with %s." % who,
        "",
        "| level | result | time taken | time left | collisions | gear changes |",
        "|---:|---|---:|---:|---:|---:|",
    ]
    taken, changes, won = [], [], 0
    for level in sorted(rows):
        case = rows[level]
        ok = not case.get("failures")
        won += ok
        if "timeTaken" not in case:
            lines.append("| %d | not won | | | | |" % level)
            continue
        t = float(case["timeTaken"])
        left = float(case["timeLeft"])
        taken.append(t)
        changes.append(int(case["gearChanges"]))
        lines.append("| %d | %s | %.1f s | %s | %s | %s |" % (
            level, "won" if ok else "not won", t, clock(left) if left >= 0 else "none", case["collisions"],
            case["gearChanges"]))
    taken.sort()
    summary = "%d of %d levels won" % (won, len(rows))
    if taken:
        summary += "; time taken from %.1f s to %.1f s (median %.1f s); %d gear changes in all" % (
            taken[0], taken[-1], taken[len(taken) // 2], sum(changes))
    lines += ["", summary + ".", ""]
    return lines, summary


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    rows, failed = run(build)
    lines = [
        "# The levels as the autopilot plays them",
        "",
        "Each level played by day from its spawn by the autopilot (`baymark --autopilot`), with",
        "the player's own controls, in the headless game at 60 frames per second: the car levels",
        "in GameScene, the bus and truck levels in BusLevel and TruckLevel. Time taken runs from",
        "the level's start to its completion; time left is what the countdown still showed",
        "(levels without a countdown show \"none\"); gear changes count the switches between",
        "drive and reverse. Written by `tools/levels_table.py` from the autopilot's level tests.",
        "",
    ]
    for cls, title, who in CLASSES:
        part, summary = table(title, who, rows.get(cls, {}))
        lines += part
        print("%s: %s" % (title, summary))
    with open(os.path.join(ROOT, "docs", "levels.md"), "w") as f:
        f.write("\n".join(lines))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
