#!/usr/bin/env bash
# Pictures of the replays, through SDL's offscreen video driver: replay_screenshots.sh BAYMARK
# [OUTDIR]. Level 13 is first won by the autopilot headless, which keeps the run as the
# level's best; then
#   ghost.png         the ghost of that run beside the player's car, which set off later;
#   replay-orbit.png  the run played back with --replay, seen from the orbit camera;
#   ghost-truck.png   the ghost of truck level 3's best run (autopilot, headless) with its
#                     trailer turning into the bay, from the top view, the player's truck still
#                     at the start.
# Writes into OUTDIR (default: docs/screenshots of this tree).
source "$(dirname "$0")/prologue.sh"
OUT=$(realpath -m "${2:-"$HERE/../../docs/screenshots"}")
mkdir -p "$OUT"
export ALSOFT_DRIVERS=null XDG_STATE_HOME="$WORK/state"
# A level won by the autopilot headless, so that the save keeps its best run.
best_run() {  # best_run SAVE LEVEL-KEY LEVEL SCENE SECONDS BEST-FILE
  printf '%s\n' "set-int $2 $3" "scene $4" 'wait-seconds 1' 'autopilot on' "wait-seconds $5" quit > "$WORK/$1-best.run"
  "$BAYMARK" --headless --script "$WORK/$1-best.run" --data-dir "$WORK/$1" > "$WORK/$1-best.txt"
  [ -f "$WORK/$1/replays/$6" ] || { echo "no best run kept in $6" >&2; exit 1; }
}
best_run save currentLevel 13 GameScene 25 car-level13.best.replay
cp "$WORK/save/replays/car-level13.best.replay" "$WORK/run.replay"
# The ghost switched on; the player sets off a second and a half after the ghost did.
cat > "$WORK/ghost.run" <<RUN
set-int Ghost 3
set-int currentLevel 13
scene GameScene
wait-seconds 2.5
autopilot on
wait-seconds 3.2
screenshot $WORK/ghost.png
quit
RUN
SDL_VIDEODRIVER=offscreen "$BAYMARK" --width 1280 --height 720 --script "$WORK/ghost.run" --data-dir "$WORK/save" \
  > "$WORK/ghost.txt"
# The replay, the camera button pressed round to the orbit view and the view dragged aside.
cat > "$WORK/orbit.run" <<RUN
wait-frames 420
click ReplayCameraButton
click ReplayCameraButton
click ReplayCameraButton
click ReplayCameraButton
drag OrbitDragArea -450 0
wait-frames 30
screenshot $WORK/replay-orbit.png
quit
RUN
SDL_VIDEODRIVER=offscreen "$BAYMARK" --width 1280 --height 720 --replay "$WORK/run.replay" --script "$WORK/orbit.run" \
  --data-dir "$WORK/other" > "$WORK/orbit.txt"
best_run truck TruckLevelID 2 TruckLevel 40 truck-level2.best.replay
cat > "$WORK/truck-ghost.run" <<RUN
set-int Ghost 3
set-int TruckLevelID 2
scene TruckLevel
wait-seconds 19
click CameraButton
click CameraButton
wait-seconds 0.6
screenshot $WORK/ghost-truck.png
quit
RUN
SDL_VIDEODRIVER=offscreen "$BAYMARK" --width 1280 --height 720 --script "$WORK/truck-ghost.run" --data-dir "$WORK/truck" \
  > "$WORK/truck-ghost.txt"
cp "$WORK/ghost.png" "$WORK/replay-orbit.png" "$WORK/ghost-truck.png" "$OUT/"
echo "wrote $OUT/ghost.png, $OUT/replay-orbit.png and $OUT/ghost-truck.png"
