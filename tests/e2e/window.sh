#!/usr/bin/env bash
# The real installer on a real X server (Xvfb, white root, no window manager), driven with
# xdotool and read back from screenshots: size and title, the cut corners, the lit title tab,
# dragging by both drag zones, Escape, and the temporary files.
#
# usage: window.sh <installer>
set -euo pipefail

installer=$(realpath "$1")
source "$(dirname "$0")/xsession.sh"

start_xvfb
start_installer "$installer"
win=$(installer_window)

# Size and title.
[ "$(xdotool getwindowname "$win")" = "Install" ] || fail "title is '$(xdotool getwindowname "$win")'"
read -r width height < <(window_size "$win")
[ "$width" = 368 ] && [ "$height" = 289 ] || fail "window is ${width}x${height}"

# The 21 asset files exist while the window is open.
count=$(find "$TMPDIR" -maxdepth 1 -name '~fs*.tmp' | wc -l)
[ "$count" = 21 ] || fail "$count temporary files while running"

# Park the pointer off the window and let frames come: the title tab, seen through the frame
# at (170, 14), turns from the black of the first erase to the unlit blue.
xdotool mousemove 1 1
read -r wx wy < <(window_position "$win")
tab_x=$((wx + 170)); tab_y=$((wy + 14))
wait_pixel "$work/away.png" $tab_x $tab_y 000029 || fail "no frame with an unlit title tab"

# The four cut corners show the white root; the frame around them is the window's.
for p in 0,0 4,4 9,0 360,10 367,24 367,30 0,270 5,275 10,278 0,288 20,288 362,285 367,288; do
  x=$((wx + ${p%,*})); y=$((wy + ${p#*,}))
  [ "$(pixel "$work/away.png" "$x" "$y")" = FFFFFF ] || fail "cut corner point $p is not see-through"
done
for p in 10,0 10,8 356,0 356,24 11,275 184,144 20,268 350,40 357,288 21,288; do
  x=$((wx + ${p%,*})); y=$((wy + ${p#*,}))
  [ "$(pixel "$work/away.png" "$x" "$y")" != FFFFFF ] || fail "point $p of the window shows the root"
done

# The corners take no pointer: the point belongs to the root window there, to ours just inside.
root=$(xwininfo -root | awk '/Window id:/ {print $4}')
for p in 2,2 362,5 2,286 365,286; do
  under=$(window_under $((wx + ${p%,*})) $((wy + ${p#*,})))
  [ "$((under))" = "$((root))" ] || fail "corner point $p belongs to window $under"
done
for p in 12,2 150,150; do
  under=$(window_under $((wx + ${p%,*})) $((wy + ${p#*,})))
  [ "$((under))" = "$((win))" ] || fail "window point $p belongs to window $under"
done
# A drag started in the cut top-left corner (inside drag zone A's rectangle) moves nothing.
drag $((wx + 2)) $((wy + 2)) 30 30
sleep 0.5
read -r nx ny < <(window_position "$win")
[ "$nx,$ny" = "$wx,$wy" ] || fail "a drag on the cut corner moved the window to $nx,$ny"

# The title tab is lit while the pointer is over a drag zone.
xdotool mousemove $((wx + 250)) $((wy + 10))
wait_pixel "$work/over.png" $tab_x $tab_y 42527B || fail "title tab not lit with the pointer on drag zone B"
xdotool mousemove $((wx + 250)) $((wy + 150))
wait_pixel "$work/over.png" $tab_x $tab_y 000029 || fail "title tab still lit with the pointer on the panel"

# Dragging by zone A and by zone B moves the window by the pointer's way.
drag $((wx + 60)) $((wy + 12)) 40 30
wait_position "$win" $((wx + 40)) $((wy + 30)) ||
  fail "zone A drag: window at $(window_position "$win"), expected $((wx + 40)) $((wy + 30))"
wx=$((wx + 40)); wy=$((wy + 30))
drag $((wx + 300)) $((wy + 8)) -50 20
wait_position "$win" $((wx - 50)) $((wy + 20)) ||
  fail "zone B drag: window at $(window_position "$win"), expected $((wx - 50)) $((wy + 20))"
wx=$((wx - 50)); wy=$((wy + 20))

# A press on a word below the drag zones acts: "install" opens the folder screen, whose
# caption "install to:" lights pixels that the menu leaves blue.
xdotool mousemove $((wx + 230)) $((wy + 22)) click 1
xdotool mousemove $((wx + 300)) $((wy + 200))
wait_folder_screen || fail "the folder screen's caption did not appear"

# Escape goes back from the folder screen: its caption goes. On the menu Escape closes the
# window and leaves no temporary file behind.
xdotool mousemove $((wx + 150)) $((wy + 150))
xdotool key Escape
back=0
for _ in $(seq 25); do
  shoot "$work/back.png"
  # The menu's effects pass there too: the caption's row is tested where the dot logo is not.
  [ "$(ink "$work/back.png" 32 52 60 8)" -lt 20 ] && { back=1; break; }
  sleep 0.2
done
[ $back = 1 ] || fail "Escape did not leave the folder screen"
xdotool key Escape
wait_exit 10 || fail "Escape did not close the installer"
[ "$status" = 0 ] || fail "the installer exited with status $status"
left=$(find "$TMPDIR" -mindepth 1 | wc -l)
[ "$left" = 0 ] || fail "left in the temporary folder: $(ls -A "$TMPDIR")"

pass
