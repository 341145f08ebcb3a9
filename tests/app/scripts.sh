source "$(dirname "$0")/lib.sh"
# A script that passes: values round-trip, waits count frames and game time.
"$BAYMARK" --headless --data-dir "$WORK/d" --script "$HERE/core_commands.script" > "$WORK/ok.txt" \
  || { cat "$WORK/ok.txt"; fail "core script failed"; }
expect_line "$WORK/ok.txt" '{"cmd":"get-int","key":"Coins","line":4,"value":1500}'
expect_line "$WORK/ok.txt" '"key":"Name","line":6,"value":"two words"'
expect_line "$WORK/ok.txt" '"key":"Volume","line":8,"value":0.5'
expect_line "$WORK/ok.txt" '"cmd":"log-contains","line":12,"text":"no such line","value":false'
# A failing command names its line and the run exits non-zero.
printf 'wait-frames 1\n# comment\n\nactive NoSuchObject\nquit\n' > "$WORK/bad.script"
set +e; "$BAYMARK" --headless --data-dir "$WORK/d" --script "$WORK/bad.script" > "$WORK/bad.txt"; rc=$?; set -e
[ "$rc" != 0 ] || fail "failing script exited 0"
expect_line "$WORK/bad.txt" '"line":4'
expect_line "$WORK/bad.txt" 'NoSuchObject'
echo "scripts run"
