#!/usr/bin/env bash
# Before and after side by side: docs/screenshots/look/sheet.sh BEFORE AFTER -> sheet.jpg
# (each row one picture of capture.sh, the BEFORE suffix left, AFTER right; ImageMagick).
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
B=${1:?before suffix}
A=${2:?after suffix}
cd "$HERE"
files=()
for name in level1-day level12-day level25-day level33-day level47-day level50-day level12-night level25-night; do
  [[ -f $name-$B.png && -f $name-$A.png ]] && files+=("$name-$B.png" "$name-$A.png")
done
montage "${files[@]}" -tile 2x -geometry 640x360+4+4 -background "#202020" -quality 85 sheet.jpg
