#!/usr/bin/env bash
# A player's plate choice from start to finish: a plate folder with two pictures, a file that
# is no picture and a 10 MB one; the car page's PLATE button, plate 2 picked by pointer, level
# 1 driven by the autopilot, and the car wearing plate 2 in the menu and in the level; then in
# the car garage the showroom's car wears it too, and plate 1 is picked there.
#   plate_choice.sh BAYMARK            headless, with checks (the suite runs this)
#   plate_choice.sh BAYMARK SHOTS-DIR  the same through SDL's offscreen video driver, writing
#                                      plate-picker.png, plate-garage.png, plate-level.png and
#                                      plate-showroom.png into SHOTS-DIR
source "$(dirname "$0")/prologue.sh"
source "$HERE/plate_folder.sh"
# Pictures are read on other threads at their own pace: wait-pictures waits for them (in
# wall-clock time), wait-real-seconds for the pages to slide in.
cat > "$WORK/plates.script" <<RUN
#args --scene Menu
set-string PlateFolder $WORK/plates
wait-seconds 1
click PlayButton
wait-seconds 0.8
click PlateButton
wait-real-seconds 0.6
wait-pictures 20
text PlateCountText
#> value == "PLATE 1 OF 2"
text PlateFileText
#> value == "a-plate.png"
click PlateNextButton
wait-real-seconds 0.5
wait-pictures 20
text PlateCountText
#> value == "PLATE 2 OF 2"
$(shot picker)
wait-clickable PlateUseButton 20
click PlateUseButton
wait-real-seconds 0.8
wait-pictures 20
get-int PlateIndex
#> value == 1
plate CarouselCar1
#> value == "b-plate.png"
$(shot garage)
log-contains skipped c-broken.png
#> value == true
log-contains skipped d-big.jpg
#> value == true
click SelectButton
wait-seconds 0.5
click Level1Button
wait-seconds 6
wait-real-seconds 0.5
wait-pictures 20
plate PlayerCar
#> value == "b-plate.png"
autopilot on
wait-seconds 1.5
$(shot level)
wait-seconds 14
active LevelCompletePage
#> value == true
click ExitButton
wait-seconds 5
click CarGarageButton
wait-seconds 1.5
wait-real-seconds 0.5
wait-pictures 20
plate Hatchback
#> value == "b-plate.png"
click ShowroomPlateButton
wait-real-seconds 0.6
wait-pictures 20
text PlateCountText
#> value == "PLATE 2 OF 2"
click PlatePrevButton
wait-real-seconds 0.5
wait-pictures 20
wait-clickable PlateUseButton 20
click PlateUseButton
wait-real-seconds 0.5
wait-pictures 20
get-int PlateIndex
#> value == 0
plate Hatchback
#> value == "a-plate.png"
$(shot showroom)
quit
RUN
if [ -z "$SHOTS" ]; then
  exec python3 "$HERE/run.py" "$BAYMARK" "$WORK/plates.script"
fi
mkdir -p "$SHOTS"
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null XDG_STATE_HOME="$WORK/state" \
  "$BAYMARK" --width 1280 --height 720 --scene Menu --script "$WORK/plates.script" --data-dir "$WORK/save" >"$WORK/out.txt"
cp "$WORK/picker.png" "$SHOTS/plate-picker.png"
cp "$WORK/garage.png" "$SHOTS/plate-garage.png"
cp "$WORK/level.png" "$SHOTS/plate-level.png"
cp "$WORK/showroom.png" "$SHOTS/plate-showroom.png"
ls "$SHOTS"/plate-*.png
