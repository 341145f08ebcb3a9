#!/usr/bin/env bash
# The README animation: level 13, backed into its bay by the autopilot with the player's own
# controls, from the start to the completion page's stars.
#   docs/screenshots/reverse-run.sh BINARY   ->  docs/screenshots/reverse-run.gif
set -euo pipefail
BIN=$(realpath "${1:?binary}")
OUT=$(cd "$(dirname "$0")" && pwd)
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
{
  echo "set-int currentLevel 13"
  echo "set-int CarLevelNum 13"
  echo "scene GameScene"
  echo "wait-seconds 0.3"
  echo "autopilot on"
  # A frame every 0.3 s of play until the car rests in the bay and the page has come up.
  for i in $(seq -w 0 65); do
    echo "screenshot $WORK/frame-$i.png"
    echo "wait-seconds 0.3"
  done
  # The completion page counts on its own clock: a few more frames for the stars.
  for i in $(seq 66 79); do
    echo "screenshot $WORK/frame-$i.png"
    echo "wait-real-seconds 0.2"
  done
  echo "quit"
} > "$WORK/run.script"
XDG_STATE_HOME="$WORK/state" "$BIN" --width 1280 --height 720 --script "$WORK/run.script" --data-dir "$WORK/save" >/dev/null 2>&1
convert -delay 30 -loop 0 "$WORK"/frame-*.png -resize 426x240 -colors 64 -fuzz 3% -layers Optimize "$OUT/reverse-run.gif"
ls -l "$OUT/reverse-run.gif"
