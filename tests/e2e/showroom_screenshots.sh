#!/usr/bin/env bash
# Pictures of a car bought, painted and fitted with rim style 2 in the car garage's showroom,
# and of the same car in the level it is driven in, through SDL's offscreen video driver:
# showroom_screenshots.sh BAYMARK [OUTDIR]. Writes showroom-paint-rims.png and
# level-paint-rims.png into
# OUTDIR (default: docs/screenshots of this tree).
source "$(dirname "$0")/prologue.sh"
OUT=$(realpath -m "${2:-"$HERE/../../docs/screenshots"}")
mkdir -p "$OUT"
cat > "$WORK/showroom.run" <<RUN
set-int Quality 3
wait-seconds 3.5
click CarGarageButton
wait-seconds 1
click ShowroomNextButton
click ShowroomBuyButton
click ShowroomPaint3
click ShowroomRim2
wait-real-seconds 0.5
wait-pictures 20
wait-seconds 1.5
screenshot $WORK/showroom.png
click ShowroomDriveButton
wait-seconds 8
click CameraButton
click CameraButton
click CameraButton
click CameraButton
wait-seconds 0.6
drag OrbitDragArea -250 0
wait-seconds 0.6
screenshot $WORK/level.png
quit
RUN
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null XDG_STATE_HOME="$WORK/state" \
  "$BAYMARK" --width 1280 --height 720 --script "$WORK/showroom.run" --data-dir "$WORK/save" > "$WORK/out.txt"
cp "$WORK/showroom.png" "$OUT/showroom-paint-rims.png"
cp "$WORK/level.png" "$OUT/level-paint-rims.png"
ls "$OUT/showroom-paint-rims.png" "$OUT/level-paint-rims.png"
