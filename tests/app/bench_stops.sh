#!/usr/bin/env bash
# A benchmark that draws stops on SIGTERM, as a timed-out run is stopped: the window it opened
# must not swallow the signal. (SIGINT is left out: a shell without job control starts a
# background program with SIGINT ignored.)
set -euo pipefail
BENCH=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export SDL_VIDEODRIVER=offscreen
fail() { echo "FAIL: $*" >&2; [[ -f "$WORK/out.txt" ]] && cat "$WORK/out.txt" >&2; exit 1; }
# A run far longer than the test: it only ends when the signal ends it.
"$BENCH" --benchmark_filter='BM_LevelRenderedFrame/quality:0/night:0' --benchmark_min_time=100000 \
  > "$WORK/out.txt" 2>&1 &
pid=$!
# Waits for the window to be up, the point where the signal used to be taken over.
for _ in $(seq 600); do
  grep -q 'Window: ' "$WORK/out.txt" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q 'Window: ' "$WORK/out.txt"; then
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if grep -q 'no OpenGL 3.3 context' "$WORK/out.txt"; then echo "skipped: no OpenGL window here"; exit 77; fi
  fail "the benchmark never opened its window"
fi
kill -s "TERM" "$pid"
# Ends on the signal, or is still running half a minute later: the signal was swallowed.
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null || true
  fail "SIGTERM did not stop the benchmark"
fi
status=0
wait "$pid" || status=$?
[[ $status -ne 0 ]] || fail "SIGTERM: the benchmark reported success"
echo "SIGTERM stopped the benchmark (status $status)"
