#!/usr/bin/env bash
# Pictures of the three garages, their level pages, the settings page with and without colour
# grading, and bus and truck levels 1, 10 and 20 by day and one of each by night as played
# from the garages, through SDL's offscreen video driver:
# garage_screenshots.sh BAYMARK [OUTDIR]. The PNGs land in OUTDIR (default: docs/screenshots
# of this tree).
source "$(dirname "$0")/prologue.sh"
OUT=${2:-"$HERE/../../docs/screenshots"}
mkdir -p "$OUT"
cd "$OUT"
# A fresh save, no --scene: the way in is the player's, from the menu.
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null XDG_STATE_HOME="$WORK/state" \
  "$BAYMARK" --script "$HERE/garage_screenshots.run" --data-dir "$WORK/save" > "$WORK/out.txt"
ls -l garage-*.png bus-level*.png truck-level*.png
# The car garage's settings page without and with colour grading, on a save of its own; the
# window's sizes after the 506 and 1080 choices (fitted to the display) are printed.
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null XDG_STATE_HOME="$WORK/state" \
  "$BAYMARK" --script "$HERE/settings_screenshots.run" --data-dir "$WORK/settings-save" | grep -E '"cmd":"(window|screen)"'
ls -l garage-settings.png garage-settings-graded.png
