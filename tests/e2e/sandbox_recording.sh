#!/usr/bin/env bash
# Records the sandbox through OpenAL Soft's wave writer and prints the level of each take:
#   music and two clicks; the click alone (music slider dragged to 0); stored "Sound" 0.
# sandbox_recording.sh BAYMARK [OUTDIR]. Needs sox for the figures; the .wav files stay in
# OUTDIR (default: a temporary folder that is removed).
set -euo pipefail
BAYMARK=$(realpath "$1")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
OUT=${2:-"$WORK/out"}
mkdir -p "$OUT"
OUT=$(realpath "$OUT")

printf 'wait-seconds 1.2\nclick SandboxButton\nwait-seconds 0.5\nclick SandboxButton\nwait-seconds 1\nquit\n' > "$WORK/music-click.run"
printf 'drag SandboxSlider -400 0\nwait-seconds 1.2\nclick SandboxButton\nwait-seconds 1\nquit\n' > "$WORK/click-only.run"
printf 'set-int Sound 0\nscene Sandbox\nwait-seconds 1.2\nclick SandboxButton\nwait-seconds 1.5\nquit\n' > "$WORK/sound-off.run"

for take in music-click click-only sound-off; do
  printf '[general]\ndrivers = wave\n[wave]\nfile = %s\n' "$OUT/sandbox-$take.wav" > "$WORK/$take.conf"
  # Windowed through the offscreen driver: only a player's run opens the sound device.
  ALSOFT_CONF="$WORK/$take.conf" ALSOFT_DRIVERS=wave SDL_VIDEODRIVER=offscreen XDG_STATE_HOME="$WORK/state" \
    "$BAYMARK" --scene Sandbox --script "$WORK/$take.run" --data-dir "$WORK/save-$take" > "$WORK/$take.out" 2>&1 \
    || { cat "$WORK/$take.out"; echo "FAIL: $take run failed" >&2; exit 1; }
  if command -v sox > /dev/null; then
    echo "$take: $(sox "$OUT/sandbox-$take.wav" -n stat 2>&1 | grep -E 'Length|Maximum amplitude|RMS +amplitude' | tr -s ' ' | paste -sd ';')"
  else
    echo "$take: $(stat -c %s "$OUT/sandbox-$take.wav") bytes (install sox for the levels)"
  fi
done
