source "$(dirname "$0")/lib.sh"
# Nothing a refused run could write may land in the player's folders: point them all here.
export HOME="$WORK/home" XDG_DATA_HOME="$WORK/share"
check() {  # check EXPECTED-CODE ARGS...: exit code and a one-line message
  local want=$1; shift
  # A value taken by mistake would start a game: the time limit turns that into a failure.
  set +e; timeout 30 "$BAYMARK" "$@" > "$WORK/o.txt" 2> "$WORK/e.txt"; local got=$?; set -e
  [ "$got" = "$want" ] || fail "baymark $* exited $got, wanted $want"
  if [ "$want" = 2 ]; then
    [ "$(wc -l < "$WORK/e.txt")" = 1 ] || { cat "$WORK/e.txt"; fail "baymark $*: error is not one line"; }
  fi
}
nothing_written() {  # nothing_written WHAT: no save, log or data folder was made
  for d in "$WORK/home" "$WORK/share" "$WORK/state" "$WORK/d"; do
    [ ! -e "$d" ] || fail "$1 wrote $(find "$d" | head -3 | tr '\n' ' ')"
  done
}
check 2 --bogus
check 2 --headless --script "$WORK/missing.script" --scene Empty
printf 'frobnicate 3\n' > "$WORK/unknown.script"
check 2 --headless --script "$WORK/unknown.script" --data-dir "$WORK/d"
rm -rf "$WORK/d" "$WORK/state"

# Every flag given a bad value: exit 2, one line naming the flag and the values it takes, and
# nothing written. ARGS (shell words) | the message.
: > "$WORK/file"
SCENES="the scenes are Start, Menu, GameScene, MainLevel, BusLevel, TruckLevel, Garage, Garage Bus, Garage Truck, Sandbox, Empty"
while IFS='|' read -r args want; do
  [ -n "$args" ] || continue
  eval "set -- $args"
  want=$(eval "echo \"$want\"")
  check 2 "$@"
  expect_line "$WORK/e.txt" "baymark: $want"
  nothing_written "baymark $args"
done <<'CASES'
--fixed-dt nan              |--fixed-dt: expects a number of seconds from 0.0001 to 1, not 'nan'
--fixed-dt inf              |--fixed-dt: expects a number of seconds from 0.0001 to 1, not 'inf'
--fixed-dt 0                |--fixed-dt: expects a number of seconds from 0.0001 to 1, not '0'
--fixed-dt 1.5 --headless   |--fixed-dt: expects a number of seconds from 0.0001 to 1, not '1.5'
--fixed-dt ''               |--fixed-dt: expects a number of seconds from 0.0001 to 1, not ''
--fixed-dt 0.01s            |--fixed-dt: expects a number of seconds from 0.0001 to 1, not '0.01s'
--frames abc                |--frames: expects a whole number from 0 to 1000000000000, not 'abc'
--frames -1                 |--frames: expects a whole number from 0 to 1000000000000, not '-1'
--level abc                 |--level: expects a whole number from 0 to 50, not 'abc'
--level 51                  |--level: expects a whole number from 0 to 50, not '51'
--level 999                 |--level: expects a whole number from 0 to 50, not '999'
--level -1                  |--level: expects a whole number from 0 to 50, not '-1'
--level 2.5                 |--level: expects a whole number from 0 to 50, not '2.5'
--width 159                 |--width: expects a whole number from 160 to 7680, not '159'
--height 99999999999999999999 |--height: expects a whole number from 120 to 4320, not '99999999999999999999'
--scene ''                  |--scene: expects a scene name, not an empty one; $SCENES
--scene Nope                |--scene: no scene 'Nope'; $SCENES
--data-dir ''               |--data-dir: expects a folder, not an empty name
--data-dir "$WORK/file"     |--data-dir: expects a folder, but '$WORK/file' is a file
--data-dir "$WORK/file/save" |--data-dir: expects a folder, but '$WORK/file' is a file
--script ''                 |--script: expects a file, not an empty name
--script "$WORK"            |--script: expects a file, but '$WORK' is a folder
--script "$WORK/none.script" |--script: expects an existing file, but there is no '$WORK/none.script'
--screenshot ''             |--screenshot: expects a file name, not an empty one
--screenshot "$WORK"        |--screenshot: expects a file name, but '$WORK' is a folder
--screenshot "$WORK/no/a.png" |--screenshot: expects a file in an existing folder, but there is no folder '$WORK/no'
CASES

# The scenes the message lists are the scenes there are: each one loads.
# (Names may hold blanks: "Garage Bus".)
IFS=',' read -ra scenes <<< "${SCENES#the scenes are }"
for scene in "${scenes[@]}"; do
  check 0 --headless --frames 1 --scene "${scene# }" --data-dir "$WORK/ok"
done
# --help gives every flag its range; --version the commit of the build.
check 0 --help
for text in "--fixed-dt FLOAT:0.0001 to 1 s" "--level INT:0 to 50" "--width INT:160 to 7680" \
            "--scene TEXT:Start, Menu, GameScene, MainLevel, BusLevel, TruckLevel, Garage, Garage Bus, Garage Truck, Sandbox, Empty" "--data-dir TEXT:FOLDER"; do
  expect_line "$WORK/o.txt" "$text"
done
check 0 --version
grep -Eq '^baymark [0-9.]+ \(commit ([0-9a-f]{12}(-modified)?|unknown)\)$' "$WORK/o.txt" || { cat "$WORK/o.txt"; fail "version line"; }
# No display for a player's run: a clear message and exit 1, not an invisible game that never ends.
SDL_VIDEODRIVER=nonexistent check 1 --frames 5 --data-dir "$WORK/d"
grep -q "no window could be opened" "$WORK/e.txt" || { cat "$WORK/e.txt"; fail "no word on the missing window"; }
# A display whose driver offers less than OpenGL 3.3 (Mesa told to stop at 3.0): one line
# saying what the game needs.
if [ -n "$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null)" ]; then
  SDL_VIDEODRIVER=offscreen MESA_GL_VERSION_OVERRIDE=3.0 check 1 --frames 5 --data-dir "$WORK/gl"
  [ "$(wc -l < "$WORK/e.txt")" = 1 ] || { cat "$WORK/e.txt"; fail "no GL: not one line"; }
  expect_line "$WORK/e.txt" "baymark: this game needs OpenGL 3.3 (core profile)"
fi
# No sound device (OpenAL given a back-end that does not exist): the game plays on, silent,
# and says so once.
set +e
env -u BAYMARK_QUIET_LOG SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=none-such timeout 30 "$BAYMARK" --frames 5 \
  --data-dir "$WORK/snd" > /dev/null 2> "$WORK/e.txt"
rc=$?
set -e
[ "$rc" = 0 ] || { cat "$WORK/e.txt"; fail "a run without a sound device exited $rc"; }
[ "$(grep -c "no sound device could be opened; the game plays without sound" "$WORK/e.txt")" = 1 ] \
  || { cat "$WORK/e.txt"; fail "not one word on the missing sound device"; }
echo "bad options rejected"
