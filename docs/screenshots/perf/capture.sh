#!/usr/bin/env bash
# Level 25 by day and by night at quality 0, 3 and 5, two seconds after the level starts.
#   docs/screenshots/perf/capture.sh BINARY SUFFIX   ->  level25-{day,night}-q{0,3,5}-SUFFIX.png
set -euo pipefail
BIN=${1:?binary}
SUFFIX=${2:?suffix}
OUT=$(cd "$(dirname "$0")" && pwd)
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
for look in day night; do
  night=0
  [[ $look == night ]] && night=3
  for q in 0 3 5; do
    save="$WORK/$look$q"
    mkdir -p "$save"
    printf 'set-int currentLevel 25\nset-int Quality %s\nset-int NightMode %s\nset-int Loaded 3\nquit\n' "$q" "$night" > "$save/prepare.script"
    "$BIN" --headless --script "$save/prepare.script" --data-dir "$save" >/dev/null 2>&1 || true
    printf 'scene GameScene\nwait-seconds 2\nscreenshot %s\nquit\n' "$OUT/level25-$look-q$q-$SUFFIX.png" > "$save/shot.script"
    "$BIN" --width 1280 --height 720 --script "$save/shot.script" --data-dir "$save" >/dev/null 2>&1 || true
  done
done
