#!/usr/bin/env bash
# The real installer on a desktop scaled by two (GDK_SCALE=2 on Xvfb; a Windows build under Wine at 192 dots
# per inch), read back from screenshots: the window
# takes 736x578 of the screen's pixels, every frame pixel a sharp two-by-two square, the cut corners scaled
# with it; a drag zone moves the window by the pointer's way and a press on a word at its place on the larger
# window acts.
#
# usage: scaled.sh <installer>
set -euo pipefail

installer=$(realpath "$1")
source "$(dirname "$0")/xsession.sh"

start_xvfb
if is_windows_program "$installer"; then
  # Wine reads the screen's DPI from the registry of the script's prefix.
  wine_session
  for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
    wine_start reg.exe add "$key" /v LogPixels /t REG_DWORD /d 192 /f </dev/null >/dev/null 2>&1 ||
      fail "the Wine prefix's DPI could not be set"
  done
else
  export GDK_SCALE=2
fi
start_installer "$installer"
win=$(installer_window)

read -r width height < <(window_size "$win")
[ "$width" = 736 ] && [ "$height" = 578 ] || fail "window is ${width}x${height}"

# Frames come: the title tab at frame pixel (170, 14) turns the unlit blue.
xdotool mousemove 1 1
read -r wx wy < <(window_position "$win")
wait_pixel "$work/away.png" $((wx + 340)) $((wy + 28)) 000029 || fail "no frame with an unlit title tab"

# Sharp squares: the window's pixels, thinned to one of each square and widened again, are the same pixels.
convert "$work/away.png" -crop "736x578+$wx+$wy" +repage "$work/window.png"
convert "$work/window.png" -sample 50% -sample 200% "$work/squares.png"
differing=$(compare -metric AE "$work/window.png" "$work/squares.png" null: 2>&1 || true)
[ "$differing" = 0 ] || fail "$differing pixels are not part of a sharp square"

# The cut corners, scaled: both pixels of a frame pixel's square show the white root, the window's parts
# next to them do not.
for p in 0,0 4,4 9,0 360,10 367,24 367,30 0,270 5,275 10,278 0,288 20,288 362,285 367,288; do
  for d in 0 1; do
    x=$((wx + 2 * ${p%,*} + d)); y=$((wy + 2 * ${p#*,} + d))
    [ "$(pixel "$work/away.png" "$x" "$y")" = FFFFFF ] || fail "cut corner point $p (+$d) is not see-through"
  done
done
for p in 10,0 10,8 356,0 356,24 11,275 184,144 20,268 350,40 357,288 21,288; do
  for d in 0 1; do
    x=$((wx + 2 * ${p%,*} + d)); y=$((wy + 2 * ${p#*,} + d))
    [ "$(pixel "$work/away.png" "$x" "$y")" != FFFFFF ] || fail "point $p (+$d) of the window shows the root"
  done
done

# Drag zone A at its place on the larger window moves the window as far as the pointer went.
drag $((wx + 120)) $((wy + 24)) 40 30
wait_position "$win" $((wx + 40)) $((wy + 30)) ||
  fail "zone A drag: window at $(window_position "$win"), expected $((wx + 40)) $((wy + 30))"
wx=$((wx + 40)); wy=$((wy + 30))

# A press on "install" (frame pixel 230, 22) opens the folder screen, whose caption "install to:" lights
# pixels of the row the menu leaves blue.
xdotool mousemove $((wx + 460)) $((wy + 44)) click 1
xdotool mousemove $((wx + 600)) $((wy + 400))
opened=0
for _ in $(seq 25); do
  shoot "$work/folder.png"
  [ "$(ink "$work/folder.png" 64 104 120 16)" -gt 0 ] && { opened=1; break; }
  sleep 0.2
done
[ $opened = 1 ] || fail "the folder screen's caption did not appear"

xdotool key Escape
sleep 0.5
xdotool key Escape
wait_exit 10 || fail "Escape did not close the installer"
[ "$status" = 0 ] || fail "the installer exited with status $status"
pass
