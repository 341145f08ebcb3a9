#!/usr/bin/env bash
# Soak run: random play across every scene for a given simulated time, headless, with peak
# memory and object counts reported each simulated minute.
#
#   tools/soak.sh [--minutes N] [--seed S] [--baymark PROGRAM] [--keep FILE]
#
# Random keys are held and let go, random spots of the screen tapped (all but the title
# page's QUIT button), and every 20 to 40
# simulated seconds another scene (a random level, the title page, the sandbox, the empty
# scene) is loaded. Time passes in frames (60 a second), so paused pages do not stop it.
# Prints one line per minute: memory and objects in play, and the memory still held once the
# empty scene has replaced the scene in play (the "stats" command returns free heap pages to
# the system first). With 20 minutes or more it ends by comparing that held memory over the
# last ten minutes with the first ten and fails when it grew by more than 5 %.
set -euo pipefail
cd "$(dirname "$0")/.."
MINUTES=2
SEED=1
BAYMARK=build/baymark
KEEP=
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) MINUTES=$2; shift 2 ;;
    --seed) SEED=$2; shift 2 ;;
    --baymark) BAYMARK=$2; shift 2 ;;
    --keep) KEEP=$2; shift 2 ;;
    *) echo "soak: unknown argument '$1' (--minutes N, --seed S, --baymark PROGRAM, --keep FILE)" >&2; exit 2 ;;
  esac
done
case "$MINUTES" in ''|*[!0-9]*) echo "soak: --minutes takes a whole number of 1 or more" >&2; exit 2 ;; esac
[ "$MINUTES" -ge 1 ] || { echo "soak: --minutes takes a whole number of 1 or more" >&2; exit 2; }
[ -x "$BAYMARK" ] || { echo "soak: no program at $BAYMARK (build first, or --baymark PROGRAM)" >&2; exit 2; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export XDG_STATE_HOME="$WORK/state"

python3 - "$MINUTES" "$SEED" > "$WORK/soak.script" <<'EOF'
import random, sys
minutes, seed = int(sys.argv[1]), int(sys.argv[2])
rng = random.Random(seed)
keys = ["up", "down", "left", "right", "w", "a", "s", "d", "space", "escape", "c", "p"]
scenes = ["GameScene", "GameScene", "GameScene", "Menu", "Sandbox", "Empty"]
step = 15                      # frames between two actions (a quarter second)
held = set()
frame, next_scene, minute = 0, 0, 0
print("stats")
while frame < minutes * 3600:
    if frame >= next_scene:
        for k in sorted(held):
            print("key-up", k)
        held.clear()
        scene = rng.choice(scenes)
        if scene == "GameScene":
            print("set-int currentLevel", rng.randint(1, 50))
        print("scene", scene)
        next_scene = frame + rng.randint(20, 40) * 60
    r = rng.random()
    if r < 0.45:
        k = rng.choice(keys)
        print("key-up" if k in held else "key-down", k)
        held.symmetric_difference_update({k})
    elif r < 0.6:
        x, y = rng.randint(0, 1279), rng.randint(0, 719)
        # The title page's QUIT button would end the run: taps keep clear of it.
        if not (440 <= x <= 840 and 100 <= y <= 260):
            print("tap", x, y)
    wait = min(step, (minute + 1) * 3600 - frame)
    print("wait-frames", wait)
    frame += wait
    if frame >= (minute + 1) * 3600:
        minute += 1
        # What is in play now, then what stays once the empty scene has replaced it.
        print("stats")
        for k in sorted(held):
            print("key-up", k)
        held.clear()
        print("scene Empty")
        print("wait-frames 2")
        print("stats")
        next_scene = frame
print("quit")
EOF

set +e
"$BAYMARK" --headless --data-dir "$WORK/save" --script "$WORK/soak.script" > "$WORK/out.jsonl" 2> "$WORK/err.txt"
code=$?
set -e
[ -z "$KEEP" ] || cp "$WORK/out.jsonl" "$KEEP"
python3 - "$WORK/out.jsonl" "$MINUTES" "$code" "$WORK/err.txt" <<'EOF'
import json, sys
path, minutes, code, err = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
stats, errors = [], []
for line in open(path):
    try:
        j = json.loads(line)
    except ValueError:
        continue
    if j.get("cmd") == "stats":
        stats.append(j)
    elif "error" in j:
        errors.append(j)
print("minute  rss_kb  peak_kb  objects  components  routines  keys  rss_kb_after_unload")
rows = [(stats[0], stats[0])] + [(stats[i], stats[i + 1]) for i in range(1, len(stats) - 1, 2)]
for m, (s, base) in enumerate(rows):
    print(f"{m:6d}  {s['rss_kb']:6d}  {s['peak_kb']:7d}  {s['objects']:7d}  {s['components']:10d}  {s['routines']:8d}  {s['store_keys']:4d}  {base['rss_kb']:19d}")
ok = code == 0 and len(rows) == minutes + 1
for e in errors:
    print(f"soak: script line {e['line']} ({e['cmd']}): {e['error']}")
if code != 0:
    print(f"soak: baymark exited {code}: " + open(err).read().strip()[-500:])
elif len(rows) != minutes + 1:
    print(f"soak: {len(rows) - 1} reports for {minutes} minutes")
if ok and minutes >= 20:
    # Memory held once a minute's scene is unloaded: what a leak would make grow.
    first = sum(b["rss_kb"] for _, b in rows[1:11]) / 10
    last = sum(b["rss_kb"] for _, b in rows[-10:]) / 10
    growth = (last - first) / first * 100
    print(f"soak: memory after unloading {first:.0f} kB over the first ten minutes, {last:.0f} kB over the last ten ({growth:+.1f} %)")
    ok = growth <= 5
    if not ok:
        print("soak: memory grew by more than 5 %")
if ok:
    print(f"soak: {minutes} simulated minutes, no crash")
sys.exit(0 if ok else 1)
EOF
