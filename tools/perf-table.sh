#!/usr/bin/env bash
# Prints the performance table of level 25: each row a ratio (or a rate) against its yardstick,
# measured side by side in one run, as the minimum and the median of several runs.
#
#   tools/perf-table.sh [RUNS]            # RUNS pairs per row (default 5)
#   BASELINE=/path/to/older/baymark tools/perf-table.sh
#                                          # adds the rendered-frame row against that build
#                                          # (BASELINE_FRAMES frames a run, default 300)
#
# Needs a built tree (tools/build.sh); windowed rows use SDL's offscreen driver.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BAYMARK_BUILD_DIR:-build}
RUNS=${1:-5}
GAME="$BUILD_DIR/baymark"
TABLE_BENCH="$BUILD_DIR/bench/table_bench"
STORE_BENCH="$BUILD_DIR/bench/store_bench"
BARE_WINDOW="$BUILD_DIR/bench/first_frame_window"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
for f in "$GAME" "$TABLE_BENCH" "$STORE_BENCH" "$BARE_WINDOW"; do
  [[ -x "$f" ]] || { echo "missing $f: build first (tools/build.sh)" >&2; exit 1; }
done
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

now() { date +%s.%N; }
# Seconds one command takes, its output dropped.
wall() {
  local t0 t1
  t0=$(now)
  "$@" >/dev/null 2>&1 || true
  t1=$(now)
  echo "$t1 - $t0" | bc -l
}
# A save prepared for the level: level 25, already loaded once, the given quality and night mode.
prepared_save() {  # dir quality night [program: the game by default]
  mkdir -p "$1"
  printf 'set-int currentLevel 25\nset-int Quality %s\nset-int NightMode %s\nscene GameScene\nwait-frames 2\nquit\n' "$2" "$3" \
    > "$1/prepare.script"
  "${4:-$GAME}" --headless --script "$1/prepare.script" --data-dir "$1" >/dev/null 2>&1
}
# min and median of the numbers on stdin
stats() { sort -g | awk '{a[NR]=$1} END {if (NR==0) {print "n/a"; exit} m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.3g / %.3g", a[1], m}'; }
row() { printf '| %-74s | %-17s | %-8s |\n' "$1" "$2" "$3"; }

# Google Benchmark repetitions as JSON; ratio of two benchmarks, repetition by repetition.
bench_json() {  # program filter out [more benchmark flags]
  "$1" --benchmark_filter="$2" --benchmark_repetitions="$RUNS" --benchmark_min_time=0.3 \
    --benchmark_format=json --benchmark_out="$3" --benchmark_out_format=json "${@:4}" >/dev/null 2>&1
}
ratios() {  # json nameA nameB
  python3 - "$1" "$2" "$3" <<'EOF'
import json, sys
data = json.load(open(sys.argv[1]))["benchmarks"]
def times(name):
    return [b["real_time"] for b in data if b.get("run_type") == "iteration" and b["run_name"] == name]
a, b = times(sys.argv[2]), times(sys.argv[3])
for x, y in zip(a, b):
    print(x / y)
EOF
}

echo "level 25, $RUNS runs per row; min / median"
row "measure" "min / median" "bar"
row "---" "---" "---"

# Headless frame against the bare Bullet mirror.
bench_json "$TABLE_BENCH" 'BM_LevelHeadlessFrame|BM_BareBulletLevelFrame' "$WORK/headless.json"
row "headless frame / bare Bullet world, same bodies at 100 Hz" \
  "$(ratios "$WORK/headless.json" BM_LevelHeadlessFrame/real_time BM_BareBulletLevelFrame/real_time | stats)x" "<= 2x"

# Headless play speed: 5,400 frames at 1/60 s is 90 s of play.
prepared_save "$WORK/headless" 0 0
for _ in $(seq "$RUNS"); do
  t=$(wall "$GAME" --headless --level 25 --scene GameScene --frames 5400 --data-dir "$WORK/headless")
  echo "90 / $t" | bc -l
done > "$WORK/speed.txt"
row "headless play speed (5,400 frames at 1/60 s), times real time" "$(stats < "$WORK/speed.txt")" ">= 200"

# Rendered frames against the bare OpenGL loop, the two frames taken in turns in one run (so
# both see the same load). The repetitions of the four pairs run in a shuffled order, so the
# night and the day frame of quality 3 are taken over the same stretch of the run and their
# ratio is the game's night frame against its day frame, repetition by repetition. (Not through
# each one's ratio to the bare loop: that loop mirrors the frame it is given, and a night frame
# has no sun shadow pass, so its mirror is cheaper than the day's.)
bench_json "$TABLE_BENCH" 'BM_LevelFramePair/quality:(0|3|5)/night:0|BM_LevelFramePair/quality:3/night:1' "$WORK/render.json" \
  --benchmark_enable_random_interleaving=true
counter() {  # json name counter
  python3 - "$1" "$2" "$3" <<'EOF'
import json, sys
data = json.load(open(sys.argv[1]))["benchmarks"]
for b in data:
    if b.get("run_type") == "iteration" and b["run_name"] == sys.argv[2]:
        print(b[sys.argv[3]])
EOF
}
pair() { echo "BM_LevelFramePair/quality:$1/night:$2/real_time"; }
for q in 0 3 5; do
  row "rendered frame, quality $q / bare OpenGL, same meshes, draws and shadow map" \
    "$(counter "$WORK/render.json" "$(pair $q 0)" ratio | stats)x" "<= 1.3x"
  row "  (quality $q frame in ms, this build / bare OpenGL)" \
    "$(counter "$WORK/render.json" "$(pair $q 0)" game_ms | stats) / $(counter "$WORK/render.json" "$(pair $q 0)" bare_ms | stats)" ""
  row "  (quality $q, the same as processor time, all threads)" \
    "$(counter "$WORK/render.json" "$(pair $q 0)" cpu_ratio | stats)x" ""
done
# The UI pass alone at quality 0 (its overlay laid ten times over, the cost of one given).
bench_json "$TABLE_BENCH" 'BM_LevelUiPass/quality:0/night:0/copies:10' "$WORK/ui.json"
ui="BM_LevelUiPass/quality:0/night:0/copies:10/real_time"
row "  (quality 0 UI pass in ms: overlay built / uploaded and drawn)" \
  "$(counter "$WORK/ui.json" "$ui" ui_build_ms | stats) / $(counter "$WORK/ui.json" "$ui" ui_draw_ms | stats)" ""
row "  (the same upload and draw in processor time, all threads, ms)" "$(counter "$WORK/ui.json" "$ui" ui_draw_cpu_ms | stats)" ""
paste <(counter "$WORK/render.json" "$(pair 3 1)" game_ms) <(counter "$WORK/render.json" "$(pair 3 0)" game_ms) |
  awk '{print $1 / $2}' > "$WORK/night.txt"
row "night (16 lights) / day, quality 3" "$(stats < "$WORK/night.txt")x" "<= 1.15x"
row "  (quality 3 night frame in ms; processor time night / day)" \
  "$(counter "$WORK/render.json" "$(pair 3 1)" game_ms | stats) ms; $(paste <(counter "$WORK/render.json" "$(pair 3 1)" game_cpu_ms) <(counter "$WORK/render.json" "$(pair 3 0)" game_cpu_ms) | awk '{print $1 / $2}' | stats)x" ""

# Start to the first rendered frame of the level on a fresh save, against a bare window: from
# the launch to the line each program writes once its first frame is presented (the game's
# --trace-start, the bare window's own). The whole run, quitting included (for the game that
# is the save's durable point on quit), is timed beside it.
first_frame() {  # program [args]: seconds from the launch to its "first frame" line on stderr
  python3 - "$@" <<'EOF'
import os, subprocess, sys, time
env = {k: v for k, v in os.environ.items() if k != "BAYMARK_QUIET_LOG"}  # the game's line is a log line
start = time.monotonic()
p = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, errors="replace", env=env)
seen = None
for line in p.stderr:
    if seen is None and "first frame" in line:
        seen = time.monotonic() - start
p.wait()
print(seen if seen is not None else "nan")
EOF
}
for i in $(seq "$RUNS"); do
  a=$(first_frame "$GAME" --trace-start --level 25 --scene GameScene --frames 1 --data-dir "$WORK/fresh$i")
  b=$(first_frame "$BARE_WINDOW")
  echo "$a / $b" | bc -l
  echo "$a" >> "$WORK/start_abs.txt"
  aw=$(wall "$GAME" --level 25 --scene GameScene --frames 1 --data-dir "$WORK/freshw$i")
  bw=$(wall "$BARE_WINDOW")
  echo "$aw / $bw" | bc -l >> "$WORK/start_whole.txt"
done > "$WORK/start.txt"
row "process start to first rendered frame of GameScene / bare SDL + GL 3.3 first frame" "$(stats < "$WORK/start.txt")x" "<= 3x"
row "  (the game's start to its first frame in seconds)" "$(stats < "$WORK/start_abs.txt") s" ""
row "  (the same, each run to its end: the game quits and saves)" "$(stats < "$WORK/start_whole.txt")x" ""

# Peak memory (resident set), MB.
prepared_save "$WORK/rendered" 3 0
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1 | awk '{printf "%.0f\n", $1 / 1024}'; }
for _ in $(seq "$RUNS"); do peak "$GAME" --level 25 --scene GameScene --frames 600 --data-dir "$WORK/rendered"; done > "$WORK/mem_r.txt"
for _ in $(seq "$RUNS"); do peak "$GAME" --headless --level 25 --scene GameScene --frames 600 --data-dir "$WORK/headless"; done > "$WORK/mem_h.txt"
for _ in $(seq "$RUNS"); do peak "$BARE_WINDOW"; done > "$WORK/mem_b.txt"
row "peak memory MB, level 25 rendered 600 frames (quality 3)" "$(stats < "$WORK/mem_r.txt")" "<= 160"
row "peak memory MB, level 25 headless 600 frames" "$(stats < "$WORK/mem_h.txt")" "<= 40"
row "  (bare SDL + GL window, MB)" "$(stats < "$WORK/mem_b.txt")" ""

# One store write against a plain hash-map insert.
bench_json "$STORE_BENCH" 'BM_StoreSetInt|BM_UnorderedMapInsert' "$WORK/store.json"
row "Store SetInt / unordered_map insert" "$(ratios "$WORK/store.json" BM_StoreSetInt BM_UnorderedMapInsert | stats)x" "<= 1.5x"

# This build against an older one: a rendered frame is the time of N frames less that of one.
if [[ -n "${BASELINE:-}" && -x "$BASELINE" ]]; then
  N=${BASELINE_FRAMES:-300}
  for q in 0 3 5; do
    # Each build plays from a save it made itself: an older build need not read a newer one's.
    prepared_save "$WORK/q$q" "$q" 0
    prepared_save "$WORK/base-q$q" "$q" 0 "$BASELINE"
    # A build that cannot run the level (no data beside it, say) would time as an instant run.
    # Some older builds drop the window placement they write after the save has closed, and
    # say so at quit with exit status 3: their frames were drawn all the same.
    rc=0
    "$BASELINE" --level 25 --scene GameScene --frames 1 --data-dir "$WORK/base-q$q" >"$WORK/base.log" 2>&1 || rc=$?
    if ! { [[ $rc -eq 0 ]] || { [[ $rc -eq 3 ]] && grep -q "level 25" "$WORK/base.log"; }; }; then
      echo "the baseline build did not run level 25 (see its output below); no baseline rows" >&2
      tail -5 "$WORK/base.log" >&2
      break
    fi
    [[ $rc -eq 3 ]] && echo "note: the baseline build could not save at quit (exit 3); its frames are timed all the same" >&2
    for _ in $(seq "$RUNS"); do
      aN=$(wall "$GAME" --level 25 --scene GameScene --frames "$N" --data-dir "$WORK/q$q")
      bN=$(wall "$BASELINE" --level 25 --scene GameScene --frames "$N" --data-dir "$WORK/base-q$q")
      a1=$(wall "$GAME" --level 25 --scene GameScene --frames 1 --data-dir "$WORK/q$q")
      b1=$(wall "$BASELINE" --level 25 --scene GameScene --frames 1 --data-dir "$WORK/base-q$q")
      echo "($aN - $a1) / ($bN - $b1)" | bc -l
    done > "$WORK/base$q.txt"
    row "rendered frame of level 25, this build / baseline build, quality $q" "$(stats < "$WORK/base$q.txt")x" "<= 0.5x"
  done
fi
