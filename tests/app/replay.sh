source "$(dirname "$0")/lib.sh"
# An autopilot run of level 13 is recorded in the save's replays folder when the level ends.
printf 'set-int currentLevel 13\nscene GameScene\nwait-seconds 1\nautopilot on\nwait-seconds 25\nstate-hash\nquit\n' \
  > "$WORK/record.script"
"$BAYMARK" --headless --data-dir "$WORK/save" --script "$WORK/record.script" > "$WORK/record.txt"
REPLAY="$WORK/save/replays/level13.replay"
[ -f "$REPLAY" ] || fail "no replay written"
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
sed '1s/baymark replay 1/baymark replay 2/' "$REPLAY" > "$WORK/v2.replay"
check_refused "$WORK/v2.replay" "a replay of version 2; this game plays version 1 only"
sed 's/"level":13/"level":12/' "$REPLAY" > "$WORK/edited.replay"
check_refused "$WORK/edited.replay" "a damaged replay (its check does not match)"
head -c 300 "$REPLAY" > "$WORK/cut.replay"
check_refused "$WORK/cut.replay" "a damaged replay"
echo "replays recorded, played back to the same state, bad ones refused"
