# --trace-start logs the phases of the start once each, in order, up to the first frame; a run
# without it logs none of them.
source "$(dirname "$0")/lib.sh"
"$BAYMARK" --headless --trace-start --level 3 --frames 3 --data-dir "$WORK/save" || fail "traced run exited $?"
LOG="$WORK/state/baymark/baymark.log"
grep -o 'Start: [a-zA-Z ,]*done at' "$LOG" | sed 's/ done at$//' > "$WORK/phases.txt"
cat > "$WORK/want.txt" <<'LIST'
Start: program loaded, content found, log opened
Start: save opened
Start: renderer
Start: input, UI, physics and audio systems
Start: scenes registered
Start: scene GameScene built
Start: first frame
LIST
diff "$WORK/want.txt" "$WORK/phases.txt" || fail "the traced phases differ from the start's order"
grep -qE 'Start: first frame done at [0-9]+\.[0-9] ms \(\+[0-9]+\.[0-9] ms\)' "$LOG" || fail "no times on the first frame's line"
rm -rf "$WORK/state"
"$BAYMARK" --headless --level 3 --frames 3 --data-dir "$WORK/save" || fail "plain run exited $?"
if grep -q 'Start: ' "$WORK/state/baymark/baymark.log"; then fail "a run without --trace-start traced its start"; fi
echo "start phases traced in order"
