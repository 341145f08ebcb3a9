#!/usr/bin/env bash
# Pictures of the catalogue's cars, each on level 1 seen from the front by the orbit camera,
# through SDL's offscreen video driver: cars_screenshots.sh BAYMARK [OUTDIR]. Writes
# cars-1.png .. cars-11.png (by carousel number) into OUTDIR (default: docs/screenshots of
# this tree) and, where ImageMagick is installed, cars-sheet.png with all eleven.
source "$(dirname "$0")/prologue.sh"
OUT=$(realpath -m "${2:-"$HERE/../../docs/screenshots"}")
mkdir -p "$OUT"
SCRIPT="$WORK/cars.run"
{
  for carousel in $(seq 1 11); do
    index=$((carousel - 1))
    # Owned, chosen, and driven on level 1; the orbit view is the fifth camera.
    echo "set-int Car$index 3"
    echo "set-int CarID $index"
    echo "set-int currentLevel 1"
    echo "scene GameScene"
    echo "wait-seconds 1.2"
    for _ in 1 2 3 4; do echo "click CameraButton"; done
    # Dragged round from behind to the car's front left.
    echo "wait-seconds 0.3"
    echo "drag OrbitDragArea -500 0"
    echo "drag OrbitDragArea -500 0"
    echo "wait-seconds 0.6"
    echo "screenshot $OUT/cars-$carousel.png"
  done
  echo "quit"
} > "$SCRIPT"
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null XDG_STATE_HOME="$WORK/state" \
  "$BAYMARK" --scene GameScene --script "$SCRIPT" --data-dir "$WORK/save" > "$WORK/out.txt"
# With ImageMagick the pictures are cut down to the car (an eighth of the frame) and
# put on one sheet as well.
if command -v montage > /dev/null && command -v convert > /dev/null; then
  for carousel in $(seq 1 11); do
    convert "$OUT/cars-$carousel.png" -crop 480x270+385+190 +repage -depth 8 "$OUT/cars-$carousel.png"
  done
  montage $(for c in $(seq 1 11); do echo "$OUT/cars-$c.png"; done) -tile 4x3 -geometry 480x270+2+2 \
    -background '#202020' -depth 8 "$OUT/cars-sheet.png"
fi
ls "$OUT"/cars-*.png
