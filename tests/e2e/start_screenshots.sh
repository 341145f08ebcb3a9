#!/usr/bin/env bash
# Takes the splash, menu and ad screenshots through SDL's offscreen video driver (a real OpenGL context, no
# display needed): start_screenshots.sh BAYMARK [OUTDIR]. The PNGs land in OUTDIR (default:
# docs/screenshots of this tree).
source "$(dirname "$0")/prologue.sh"
OUT=${2:-"$HERE/../../docs/screenshots"}
mkdir -p "$OUT"
cd "$OUT"
# A fresh save and log folder, no --scene: where a player starts. No sound device is wanted.
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null XDG_STATE_HOME="$WORK/state" \
  "$BAYMARK" --script "$HERE/start_screenshots.run" --data-dir "$WORK/save"
ls -l splash.png menu-*.png
# The ads over a level (the consent dialog, each banner, an interstitial, a rewarded video),
# on a save of their own.
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null XDG_STATE_HOME="$WORK/state" \
  "$BAYMARK" --ads --script "$HERE/ad_screenshots.run" --data-dir "$WORK/ads-save"
ls -l ad-*.png
