#!/usr/bin/env bash
# A picture of the player's car wearing a plate picture from the plate folder, on level 1,
# its back and its front seen by the orbit camera (each cut down to the car), through SDL's offscreen video driver:
# plate_screenshot.sh BAYMARK [OUTDIR]. Writes plate.png into OUTDIR (default: docs/screenshots
# of this tree). Needs ImageMagick, which draws the plate picture and puts the two views side
# by side.
source "$(dirname "$0")/prologue.sh"
OUT=$(realpath -m "${2:-"$HERE/../../docs/screenshots"}")
mkdir -p "$OUT" "$WORK/plates"
# A plate with a band on its left, so a picture the wrong way round shows.
convert -size 256x56 xc:'#f2f2ee' -fill '#1a3d9e' -draw 'rectangle 0,0 30,55' -fill black -gravity center \
  -pointsize 40 -annotate +12+0 'BAY 42' "$WORK/plates/a-plate.png"
cat > "$WORK/plate.run" <<RUN
set-string PlateFolder $WORK/plates
set-int PlateIndex 0
set-int Quality 0
set-int currentLevel 1
scene GameScene
wait-seconds 1.2
click CameraButton
click CameraButton
click CameraButton
click CameraButton
wait-seconds 0.6
screenshot $WORK/back.png
drag OrbitDragArea -500 0
drag OrbitDragArea -500 0
wait-seconds 0.6
screenshot $WORK/front.png
quit
RUN
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null XDG_STATE_HOME="$WORK/state" \
  "$BAYMARK" --width 1280 --height 720 --scene GameScene --script "$WORK/plate.run" --data-dir "$WORK/save" > "$WORK/out.txt"
# Each view cut down to the car, enlarged so the plates read.
for view in back front; do
  convert "$WORK/$view.png" -crop 480x270+400+185 +repage -scale 200% "$WORK/$view-car.png"
done
convert "$WORK/back-car.png" "$WORK/front-car.png" +append -depth 8 "$OUT/plate.png"
ls "$OUT/plate.png"
