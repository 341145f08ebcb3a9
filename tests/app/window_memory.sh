source "$(dirname "$0")/lib.sh"
# The window comes back as the player left it: size, position and full screen, from the save.
export SDL_VIDEODRIVER=offscreen
SAVE=save
run() {  # run NAME SCRIPT-TEXT ARGS...: a windowed scripted run on the save $SAVE
  local name=$1 text=$2; shift 2
  printf '%s\nquit\n' "$text" > "$WORK/$name.script"
  "$BAYMARK" --script "$WORK/$name.script" --data-dir "$WORK/$SAVE" "$@" > "$WORK/$name.txt" \
    || { cat "$WORK/$name.txt"; fail "$name run failed"; }
}
# 900 x 500 at the position the desktop gave, then full screen when the run ends.
run first $'window\nfullscreen on\nwait-frames 2' --width 900 --height 500
expect_line "$WORK/first.txt" '"height":500,"line":1,"scale":1.0,"value":false,"width":900'
at=$(grep -o '"x":[-0-9]*,"y":[-0-9]*' "$WORK/first.txt" | head -1)
# Comes back full screen, the windowed size and position kept behind it; leaving full screen
# gives them back.
run second $'window\nfullscreen off\nwait-frames 2\nwindow'
expect_line "$WORK/second.txt" '"height":500,"line":1,"scale":1.0,"value":true,"width":900'
expect_line "$WORK/second.txt" '"height":500,"line":4,"scale":1.0,"value":false,"width":900'
expect_line "$WORK/second.txt" "$at"
# Windowed as last left.
run third 'window'
expect_line "$WORK/third.txt" '"height":500,"line":1,"scale":1.0,"value":false,"width":900'
expect_line "$WORK/third.txt" "$at"
# The command line wins over the save, and what it chose is remembered in turn.
run fourth 'window' --width 1000 --height 600 --fullscreen
expect_line "$WORK/fourth.txt" '"height":600,"line":1,"scale":1.0,"value":true,"width":1000'
run fifth 'window'
expect_line "$WORK/fifth.txt" '"height":600,"line":1,"scale":1.0,"value":true,"width":1000'

# A size picked in the garage's settings sizes the window at the next start. Resized by hand
# after that, the window keeps the hand size at the next start (the pick is forgotten), the
# garage leaves it so, and a later start in full screen stays full screen.
SAVE=picked
garage=$'wait-seconds 3.5\nclick CarGarageButton\nwait-seconds 0.5'
run pick "$garage"$'\nclick GarageSettingsButton\nclick Resolution506Button\nwait-frames 2\nwindow' --width 1000 --height 600
expect_line "$WORK/pick.txt" '"height":506,"line":7,"scale":1.0,"value":false,"width":900'
run applied $'window\nresize-window 1000 600\nwait-frames 2\nwindow'
expect_line "$WORK/applied.txt" '"height":506,"line":1,"scale":1.0,"value":false,"width":900'
expect_line "$WORK/applied.txt" '"height":600,"line":4,"scale":1.0,"value":false,"width":1000'
run kept $'window\nget-int Resolution\n'"$garage"$'\nwindow\nclick GarageSettingsButton\ntext ResolutionState\nfullscreen on\nwait-frames 2'
expect_line "$WORK/kept.txt" '"height":600,"line":1,"scale":1.0,"value":false,"width":1000'
expect_line "$WORK/kept.txt" '"key":"Resolution","line":2,"value":0'
expect_line "$WORK/kept.txt" '"height":600,"line":6,"scale":1.0,"value":false,"width":1000'
expect_line "$WORK/kept.txt" '"line":8,"name":"ResolutionState","value":""'
run full 'window'
expect_line "$WORK/full.txt" '"height":600,"line":1,"scale":1.0,"value":true,"width":1000'
echo "window remembered; a hand size outlives a size picked before it"
