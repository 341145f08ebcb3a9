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

# Fingers on a paused level: unscaled time passes, game time cannot; a raw tap reaches the
# element under it through the hit test, as a player's would.
cat > "$WORK/paused.script" <<'EOF'
set-int currentLevel 1
scene GameScene
wait-seconds 0.2
tap 1190 670
wait-real-seconds 0.5
active PausePage
touch-down 3 640 360
touch-move 3 660 360
touch-up 3 660 360
EOF
"$BAYMARK" --headless --data-dir "$WORK/p" --script "$WORK/paused.script" > "$WORK/paused.txt" \
  || { cat "$WORK/paused.txt"; fail "paused script failed"; }
expect_line "$WORK/paused.txt" '"cmd":"tap","hit":"PauseButton","line":4'
expect_line "$WORK/paused.txt" '"cmd":"active","line":6,"name":"PausePage","value":true'

# Commands that cannot do what they say fail on their line with the reason.
bad_case() {  # bad_case NAME EXPECTED-TEXT SCRIPT-LINES...
  local name=$1 want=$2
  shift 2
  printf 'set-int currentLevel 1\nscene GameScene\nwait-seconds 0.2\n' > "$WORK/$name.script"
  printf '%s\n' "$@" >> "$WORK/$name.script"
  set +e; "$BAYMARK" --headless --data-dir "$WORK/$name" --script "$WORK/$name.script" > "$WORK/$name.txt"; rc=$?; set -e
  [ "$rc" = 1 ] || { cat "$WORK/$name.txt"; fail "$name: exit code $rc, expected 1"; }
  expect_line "$WORK/$name.txt" "$want"
}
bad_case paused_wait 'the game clock is stopped' 'click PauseButton' 'wait-seconds 1'
bad_case paused_mid_wait 'the game clock stopped' 'key-down escape' 'wait-seconds 2'
bad_case covered "press AcceleratorPedal: covered by 'StorePageShade' (aimed at 'AcceleratorPedal' at (1180, 135))" 'click StoreButton' 'wait-seconds 0.5' 'press AcceleratorPedal'
bad_case off_screen 'is off the screen' 'tap 1281 10'
bad_case finger_not_down 'finger 4 is not down' 'touch-up 4 10 10'
bad_case finger_twice 'finger 4 is already down' 'touch-down 4 10 10' 'touch-down 4 20 20'
bad_case not_pressed 'element is not pressed' 'release BrakePedal'
bad_case hidden_page 'element is inactive' 'click ResumeButton'
bad_case unknown_scene "unknown scene 'Nope'; the scenes are Start, Menu, GameScene, MainLevel, BusLevel, TruckLevel, Garage, Garage Bus, Garage Truck, Sandbox, Empty" 'scene Nope'
echo "scripts run"
