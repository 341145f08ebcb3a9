source "$(dirname "$0")/lib.sh"
"$BAYMARK" --headless --frames 600 --data-dir "$WORK/save" --level 7 || fail "headless run exited $?"
[ -f "$WORK/save/baymark.db" ] || fail "no save file"
[ "$(head -c 15 "$WORK/save/baymark.db")" = "SQLite format 3" ] || fail "save is not an SQLite database"
[ -f "$WORK/save/baymark.lastgood.db" ] || fail "no last-good copy after a clean quit"
[ -f "$WORK/state/baymark/baymark.log" ] || fail "no developer log file"
# The level stored by --level is there on the next start.
printf 'get-int currentLevel\nquit\n' > "$WORK/read.script"
"$BAYMARK" --headless --data-dir "$WORK/save" --script "$WORK/read.script" > "$WORK/out.txt"
expect_line "$WORK/out.txt" '"value":7'
# Leaving the game makes one durable point (one disk sync) per focus loss, none on return.
printf 'set-int Coins 5\nwait-frames 1\nfocus off\ndurable-points\nfocus on\nfocus off\ndurable-points\nquit\n' \
  > "$WORK/focus.script"
"$BAYMARK" --headless --data-dir "$WORK/save" --script "$WORK/focus.script" > "$WORK/focus.txt"
expect_line "$WORK/focus.txt" '{"cmd":"durable-points","line":4,"value":1}'
expect_line "$WORK/focus.txt" '{"cmd":"durable-points","line":7,"value":2}'
echo "headless run saved and reloaded"
