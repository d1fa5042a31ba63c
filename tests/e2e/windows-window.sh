#!/bin/sh
# installer.exe under Wine on the X server of DISPLAY (tests/win32window/with-xvfb.sh gives a private one):
# the window titled "Install" with 368x289 client pixels, a menu that is drawn, "quit" that ends the program,
# and no temporary file left behind.
# usage: windows-window.sh INSTALLER_EXE WINE_PREFIX SCREENSHOT_PNG
set -eu
exe=$(realpath "$1")
prefix=$(realpath -m "$2")
shot=$3
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

"$here/../../cmake/windows/wine-run.sh" "$prefix" "$exe" >"$prefix.log" 2>&1 &
wine=$!
cleanup() { kill $wine 2>/dev/null || true; WINEPREFIX="$prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true; }
trap cleanup EXIT

window=""
i=0
while [ -z "$window" ] && [ $i -lt 120 ]; do
  window=$(xdotool search --onlyvisible --name '^Install$' 2>/dev/null | head -n 1) || true
  [ -n "$window" ] || { sleep 1; i=$((i + 1)); }
done
[ -n "$window" ] || fail "no window titled Install within 120 s"
[ "$(xdotool getwindowname "$window")" = "Install" ] || fail "title is '$(xdotool getwindowname "$window")'"
size=$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[ "$size" = "368x289" ] || fail "window is $size, not 368x289"

# The animation has run a while: the menu's picture has many colours, a blank or failed window has few.
sleep 3
xwd -id "$window" -silent | convert xwd:- "$shot"
colours=$(convert "$shot" -format '%k' info:)
[ "$colours" -ge 16 ] || fail "the window shows $colours colours; the menu was not drawn"

temp=$(find "$prefix/drive_c/users" -maxdepth 4 -type d -iname temp | head -n 1)
[ -n "$temp" ] || fail "no temporary folder in $prefix"
[ -n "$(find "$temp" -maxdepth 1 -name '*.tmp')" ] || fail "the running installer has no temporary file in $temp"

# "quit" at the top right of the menu.
xdotool mousemove --window "$window" 331 22 click 1
i=0
while kill -0 $wine 2>/dev/null && [ $i -lt 30 ]; do sleep 1; i=$((i + 1)); done
kill -0 $wine 2>/dev/null && fail "still running 30 s after quit"
left=$(find "$temp" -maxdepth 1 -name '*.tmp')
[ -z "$left" ] || fail "temporary files left after quitting: $left"
echo "ok: window Install 368x289, $colours colours, quit removed the temporary files"
