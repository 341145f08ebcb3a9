#!/usr/bin/env bash
# Before and after side by side: docs/screenshots/perf/sheet.sh [BEFORE] [AFTER] -> sheet.jpg
# Each row is one picture of capture.sh (level 25 by day and night at quality 0, 3 and 5), the
# BEFORE suffix on the left, AFTER on the right, labelled (ImageMagick's montage).
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
B=${1:-before}
A=${2:-after}
cd "$HERE"
files=()
for look in day night; do
  for q in 0 3 5; do
    name="level25-$look-q$q"
    [[ -f $name-$B.png && -f $name-$A.png ]] && files+=("$name-$B.png" "$name-$A.png")
  done
done
[[ ${#files[@]} -gt 0 ]] || { echo "no pairs of pictures with suffixes $B and $A" >&2; exit 1; }
montage -label '%t' -pointsize 14 -fill white -background "#202020" "${files[@]}" -tile 2x -geometry 640x360+4+4 \
  -quality 85 sheet.jpg
echo "wrote $HERE/sheet.jpg"
