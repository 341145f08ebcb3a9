source "$(dirname "$0")/lib.sh"
# The window comes back as the player left it: size, position and full screen, from the save.
export SDL_VIDEODRIVER=offscreen
run() {  # run NAME SCRIPT-TEXT ARGS...: a windowed scripted run on the shared save
  local name=$1 text=$2; shift 2
  printf '%s\nquit\n' "$text" > "$WORK/$name.script"
  "$BAYMARK" --script "$WORK/$name.script" --data-dir "$WORK/save" "$@" > "$WORK/$name.txt" \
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
echo "window remembered"
