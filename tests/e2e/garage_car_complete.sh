#!/usr/bin/env bash
# The whole car garage in one go, as a new player would: the second car bought, painted and
# fitted with rim style 2 (garage_showroom_car.script), then, before the drive, plate 2 picked
# in the showroom from a plate folder holding two pictures, a broken file and a 10 MB file;
# the level is driven with that car, which wears paint, rims and plate there.
#   garage_car_complete.sh BAYMARK            headless, with checks (the suite runs this)
#   garage_car_complete.sh BAYMARK SHOTS-DIR  the same in SDL's offscreen window, writing
#                                             garage-complete-showroom.png and
#                                             garage-complete-level.png into SHOTS-DIR
source "$(dirname "$0")/prologue.sh"
source "$HERE/plate_folder.sh"
# Pictures are read on other threads at their own pace: wait-pictures waits for them (in
# wall-clock time), wait-real-seconds for the pages to slide in.
cat > "$WORK/plate.part" <<RUN
#
# The plate: picture 2 of the two readable ones; the broken and the big file are skipped.
click ShowroomPlateButton
wait-real-seconds 0.6
wait-pictures 20
text PlateCountText
#> value == "PLATE 1 OF 2"
click PlateNextButton
wait-real-seconds 0.5
wait-pictures 20
wait-clickable PlateUseButton 20
click PlateUseButton
wait-real-seconds 0.8
wait-pictures 20
get-int PlateIndex
#> value == 1
plate Saloon
#> value == "b-plate.png"
log-contains skipped c-broken.png
#> value == true
log-contains skipped d-big.jpg
#> value == true
$(shot showroom)
RUN
cat > "$WORK/level.part" <<RUN
wait-real-seconds 0.5
wait-pictures 20
plate PlayerCar
#> value == "b-plate.png"
RUN
if [ -n "$SHOTS" ]; then
  # Seen in the level once the car has moved off its spawn point.
  printf 'autopilot on\nwait-seconds 1.5\n%s\nautopilot off\n' "$(shot level)" >>"$WORK/level.part"
fi
{
  echo "set-string PlateFolder $WORK/plates"
  awk -v plate="$WORK/plate.part" -v level="$WORK/level.part" '
    /^# The drive/ { while ((getline l < plate) > 0) print l }
    { print }
    /^rims PlayerCar/ { getline; print; while ((getline l < level) > 0) print l }
  ' "$HERE/garage_showroom_car.script"
} >"$WORK/garage.script"
if [ -z "$SHOTS" ]; then
  exec python3 "$HERE/run.py" "$BAYMARK" "$WORK/garage.script"
fi
mkdir -p "$SHOTS"
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null XDG_STATE_HOME="$WORK/state" \
  "$BAYMARK" --width 1280 --height 720 --script "$WORK/garage.script" --data-dir "$WORK/save" >"$WORK/out.txt"
cp "$WORK/showroom.png" "$SHOTS/garage-complete-showroom.png"
cp "$WORK/level.png" "$SHOTS/garage-complete-level.png"
ls "$SHOTS"/garage-complete-*.png
