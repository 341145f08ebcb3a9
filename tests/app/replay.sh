source "$(dirname "$0")/lib.sh"
# An autopilot run of level 13, paused on the way (the car held and let go, the steering
# changed on the settings page), is recorded in the save's replays folder when the level ends.
cat > "$WORK/record.script" <<'SCRIPT'
set-int currentLevel 13
scene GameScene
wait-seconds 1
autopilot on
wait-seconds 4
click PauseButton
wait-real-seconds 2
click ResumeButton
wait-seconds 3
click SettingsButton
wait-frames 30
click ArrowsOption
wait-seconds 25
quit
SCRIPT
"$BAYMARK" --headless --data-dir "$WORK/save" --script "$WORK/record.script" > "$WORK/record.txt"
REPLAY="$WORK/save/replays/car-level13.replay"
[ -f "$REPLAY" ] || fail "no replay written"
grep -q '"hold"' "$REPLAY" || fail "the pause is not in the replay"
# Played back headless on another machine's save: it ends in the state the run ended in, and
# the save it runs beside is not changed.
"$BAYMARK" --headless --data-dir "$WORK/other" --replay "$REPLAY" > "$WORK/play.txt" || fail "replay exited $?"
expect_line "$WORK/play.txt" "replay ended in the recorded state"
[ ! -e "$WORK/other/baymark.db" ] || fail "the replay wrote a save"
# Refused with a clear message and exit code 2: not a replay, another version, a damaged one.
check_refused() {  # check_refused FILE TEXT
  if "$BAYMARK" --headless --data-dir "$WORK/other" --replay "$1" 2> "$WORK/err.txt"; then fail "played $1"; fi
  expect_line "$WORK/err.txt" "$2"
}
echo "hello" > "$WORK/text.replay"
check_refused "$WORK/text.replay" "not a replay file"
sed '1s/baymark replay 2/baymark replay 3/' "$REPLAY" > "$WORK/v3.replay"
check_refused "$WORK/v3.replay" "a replay of version 3; this game plays versions 1 and 2 only"
sed 's/"level":13/"level":12/' "$REPLAY" > "$WORK/edited.replay"
check_refused "$WORK/edited.replay" "a damaged replay (its check does not match)"
head -c 300 "$REPLAY" > "$WORK/cut.replay"
check_refused "$WORK/cut.replay" "a damaged replay"
echo "replays recorded with a pause, played back to the same state, bad ones refused"
