source "$(dirname "$0")/lib.sh"
# The same script from the same empty save ends in the same state hash on every run, headless
# and drawn in a window: a car level driven by the autopilot with a pause on the way, and a
# truck level with its trailer.
cat > "$WORK/run.script" <<'SCRIPT'
set-int currentLevel 13
scene GameScene
wait-seconds 1
autopilot on
wait-seconds 3
click PauseButton
wait-frames 20
click ResumeButton
wait-seconds 3
state-hash
scene TruckLevel
wait-seconds 1
autopilot on
wait-seconds 3
state-hash
quit
SCRIPT
hashes() {  # hashes NAME [OPTIONS...]: the hashes the script printed
  local name=$1
  shift
  "$BAYMARK" "$@" --data-dir "$WORK/$name" --script "$WORK/run.script" > "$WORK/$name.txt" || fail "$name exited $?"
  grep '"state-hash"' "$WORK/$name.txt" | sed 's/.*"value":"\([0-9a-f]*\)".*/\1/' | tr '\n' ' '
}
first=$(hashes first --headless)
[ "$(echo $first | wc -w)" = 2 ] || fail "expected two hashes, got: $first"
again=$(hashes again --headless)
[ "$first" = "$again" ] || fail "a second headless run ended elsewhere: $first / $again"
drawn=$(SDL_VIDEODRIVER=offscreen hashes drawn --width 320 --height 180)
[ "$first" = "$drawn" ] || fail "the run drawn in a window ended elsewhere: $first / $drawn"
echo "same hashes headless, again and drawn: $first"
