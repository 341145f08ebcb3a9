#!/usr/bin/env bash
# The HUD, its feedback and the camera views, retaken on a build:
#   docs/screenshots/hud/capture.sh BINARY
# writes into this folder
#   hud-1280x720.png hud-1024x768.png hud-2560x1080.png hud-800x1280.png   level 12 as it starts
#   camera-0-main.png ... camera-4-orbit.png   level 33, its bay behind the car (the HUD arrow)
#   hit.png     level 31, the moment after driving into the wall (banner, blinking life, shake)
#   failed.png  the third hit: the failed page and why
#   level1.png  level 1 as it starts
#   completion.png  level 1 parked without a hit: the reward counted up, three stars
#   before-after.jpg  the HUD, a camera view and the completion page as they were (commit
#                     bfd660b) beside the same now
# and beside them, taken once and not by this script:
#   text-before-after.png  the HUD's outlined text and a dialog's text when each outlined glyph
#                          was drawn as nine copies (above) and from the overlay's sheet (below)
set -euo pipefail
BIN=$(realpath "${1:?binary}")
OUT=$(cd "$(dirname "$0")" && pwd)
REPO=$(cd "$OUT/../../.." && pwd)
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
run() {  # name width height, script on stdin
  local save="$WORK/$1"
  mkdir -p "$save"
  cat > "$save/run.script"
  XDG_STATE_HOME="$save/state" "$BIN" --width "$2" --height "$3" --script "$save/run.script" --data-dir "$save" >/dev/null 2>&1
}
for size in 1280x720 1024x768 2560x1080 800x1280; do
  run "hud-$size" "${size%x*}" "${size#*x}" <<SCRIPT
set-int currentLevel 12
scene GameScene
wait-seconds 2.5
screenshot $OUT/hud-$size.png
quit
SCRIPT
done
{
  printf 'set-int currentLevel 33\nscene GameScene\nwait-seconds 2.5\nclick GuideToggle\nwait-seconds 0.3\n'
  first=1
  for view in 0-main 1-dashboard 2-top 3-front 4-orbit; do
    [[ $first == 1 ]] || printf 'click CameraButton\nwait-seconds 0.3\n'
    first=0
    printf 'screenshot %s\n' "$OUT/camera-$view.png"
  done
  echo quit
} | run cameras 1280 720
# Backs off the wall for 1.5 s, stands 1.5 s, then drives into it again for 3 s.
back_off_and_hit_again() {
  printf '%s\n' 'release AcceleratorPedal' 'click ReverseToggle' 'press AcceleratorPedal' 'wait-seconds 1.5' \
    'release AcceleratorPedal' 'click ReverseToggle' 'wait-seconds 1.5' 'press AcceleratorPedal' 'wait-seconds 3'
}
# Level 31 straight into the wall ahead: the first hit, then two more, the third failing it.
{
  printf '%s\n' 'set-int currentLevel 31' 'scene GameScene' 'wait-seconds 0.5' 'press AcceleratorPedal' \
    'wait-seconds 2.05' "screenshot $OUT/hit.png" 'wait-seconds 1.45'
  back_off_and_hit_again
  back_off_and_hit_again
  printf '%s\n' "screenshot $OUT/failed.png" quit
} | run hit 1280 720
run level1 1280 720 <<SCRIPT
set-int currentLevel 1
scene GameScene
wait-seconds 1.5
screenshot $OUT/level1.png
quit
SCRIPT
run completion 1280 720 <<SCRIPT
set-int currentLevel 1
scene GameScene
wait-seconds 0.5
press AcceleratorPedal
wait-seconds 1
release AcceleratorPedal
wait-seconds 2.4
press BrakePedal
wait-seconds 3
wait-real-seconds 2.5
screenshot $OUT/completion.png
quit
SCRIPT
# Before and after: the pictures of the same views at commit bfd660b, from git.
(cd "$REPO" && for f in level1 camera-1-dashboard camera-2-top camera-3-front completion-page; do
  git show "bfd660b:docs/screenshots/$f.png" > "$WORK/before-$f.png"
done)
cd "$OUT"
montage -label '%t' \
  "$WORK/before-level1.png" level1.png \
  "$WORK/before-camera-1-dashboard.png" camera-1-dashboard.png \
  "$WORK/before-camera-2-top.png" camera-2-top.png \
  "$WORK/before-camera-3-front.png" camera-3-front.png \
  "$WORK/before-completion-page.png" completion.png \
  -tile 2x -geometry 640x360+4+4 -background '#202020' -fill white -quality 85 before-after.jpg
ls -l "$OUT"/*.png "$OUT"/before-after.jpg
