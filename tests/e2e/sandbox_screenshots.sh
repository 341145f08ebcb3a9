#!/usr/bin/env bash
# Takes the sandbox's screenshots through SDL's offscreen video driver (a real OpenGL context,
# no display needed): sandbox_screenshots.sh BAYMARK [OUTDIR]. The PNGs land in OUTDIR
# (default: docs/screenshots of this tree).
source "$(dirname "$0")/prologue.sh"
OUT=${2:-"$HERE/../../docs/screenshots"}
mkdir -p "$OUT"
cd "$OUT"
# A fresh save and log folder; no sound device is wanted for pictures.
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null XDG_STATE_HOME="$WORK/state" \
  "$BAYMARK" --scene Sandbox --script "$HERE/sandbox_screenshots.run" --data-dir "$WORK/save"
ls -l sandbox-tween.png sandbox-day.png sandbox-night.png
