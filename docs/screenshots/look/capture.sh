#!/usr/bin/env bash
# The look of the levels at quality 3 (1280x720), 2.6 s after each starts (past the start's count): levels 1, 12,
# 25, 33, 47 and 50 by day, 12 and 25 by night.
#   docs/screenshots/look/capture.sh BINARY SUFFIX   ->  level{N}-{day,night}-SUFFIX.png
# With two suffixes taken, sheet.sh puts them side by side.
set -euo pipefail
BIN=$(realpath "${1:?binary}")
SUFFIX=${2:?suffix}
OUT=$(cd "$(dirname "$0")" && pwd)
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
shot() {  # level night(0|3) name
  local save="$WORK/$3"
  mkdir -p "$save"
  printf 'set-int currentLevel %s\nset-int Quality 3\nset-int NightMode %s\nset-int Loaded 3\nquit\n' "$1" "$2" > "$save/prepare.script"
  "$BIN" --headless --script "$save/prepare.script" --data-dir "$save" >/dev/null 2>&1 || true
  printf 'scene GameScene\nwait-seconds 2.6\nscreenshot %s\nquit\n' "$OUT/$3-$SUFFIX.png" > "$save/shot.script"
  XDG_STATE_HOME="$save/state" "$BIN" --width 1280 --height 720 --script "$save/shot.script" --data-dir "$save" >/dev/null 2>&1 || true
}
for n in 1 12 25 33 47 50; do shot "$n" 0 "level$n-day"; done
for n in 12 25; do shot "$n" 3 "level$n-night"; done
