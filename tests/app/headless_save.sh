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
echo "headless run saved and reloaded"
