#!/usr/bin/env bash
# Takes the pictures of the ads over a level through SDL's offscreen video driver:
# ad_screenshots.sh BAYMARK [OUTDIR]. The PNGs land in OUTDIR (default: docs/screenshots of
# this tree).
set -euo pipefail
BAYMARK=$(realpath "$1")
HERE=$(cd "$(dirname "$0")" && pwd)
OUT=${2:-"$HERE/../../docs/screenshots"}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT"
cd "$OUT"
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null XDG_STATE_HOME="$WORK/state" \
  "$BAYMARK" --ads --script "$HERE/ad_screenshots.run" --data-dir "$WORK/save"
ls -l ad-*.png
