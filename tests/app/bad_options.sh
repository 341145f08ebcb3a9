source "$(dirname "$0")/lib.sh"
check() {  # check EXPECTED-CODE ARGS...: exit code and a one-line message
  local want=$1; shift
  set +e; "$BAYMARK" "$@" > "$WORK/o.txt" 2> "$WORK/e.txt"; local got=$?; set -e
  [ "$got" = "$want" ] || fail "baymark $* exited $got, wanted $want"
  if [ "$want" = 2 ]; then
    [ "$(wc -l < "$WORK/e.txt")" = 1 ] || { cat "$WORK/e.txt"; fail "baymark $*: error is not one line"; }
  fi
}
check 2 --bogus
check 2 --frames abc
check 2 --frames -1
check 2 --fixed-dt 0
check 2 --level x
check 2 --script "$WORK/missing.script"
check 2 --headless --frames 1 --scene NoSuchScene --data-dir "$WORK/d"
printf 'frobnicate 3\n' > "$WORK/unknown.script"
check 2 --headless --script "$WORK/unknown.script" --data-dir "$WORK/d"
# No display for a player's run: a clear message and exit 1, not an invisible game that never ends.
SDL_VIDEODRIVER=nonexistent check 1 --frames 5 --data-dir "$WORK/d"
grep -q "no window could be opened" "$WORK/e.txt" || { cat "$WORK/e.txt"; fail "no word on the missing window"; }
check 0 --help
check 0 --version
echo "bad options rejected"
