#!/usr/bin/env bash
# An author's own installer, end to end: the release folder's mkinstaller turns examples/small into
# a ready-to-ship folder; started on a real X server (Xvfb) the installer shows the author's first
# page where the demo shows its own, pixel for pixel as the author's text lays out in the large
# font; installing through the new-folder dialog puts the author's payloads into a folder of the
# author's suggested name byte for byte.
#
# With a Windows build folder, the same for installer.exe, made by mkinstaller.exe under Wine and
# signed after that (osslsigncode, a certificate made here by openssl): the signature verifies and
# the signed installer runs and installs.
#
# usage: author.sh <repository> <build folder> [<Windows build folder>]
set -euo pipefail

repo=$(realpath "$1")
build=$(realpath "$2")
windows_build=${3:+$(realpath "$3")}
example="$repo/examples/small"
source "$(dirname "$0")/xsession.sh"

# --- Making the installer. ----------------------------------------------------------------------
if [ -z "$windows_build" ]; then
  cmake --build "$build" --target release-tree >"$work/build.log" 2>&1 || fail "no release folder: $(cat "$work/build.log")"
  builder="$build/release/linux/mkinstaller"
  shipped="$work/shipped"
  installer=installer
else
  cmake --build "$windows_build" --target release-tree >"$work/build.log" 2>&1 ||
    fail "no release folder: $(cat "$work/build.log")"
  start_xvfb  # Wine's session keeps the X server it finds first
  program_command builder "$windows_build/release/windows/mkinstaller.exe"
  shipped="$work/shipped"
  installer=installer.exe
fi
started=$(date +%s%N)
if [ -z "$windows_build" ]; then
  "$builder" "$example" "$shipped" >"$work/make.log" 2>&1 || fail "mkinstaller refused the example: $(cat "$work/make.log")"
else
  "$builder" "$(windows_path "$example")" "$(windows_path "$shipped")" >"$work/make.log" 2>&1 ||
    fail "mkinstaller.exe refused the example: $(cat "$work/make.log")"
fi
echo "mkinstaller took $((($(date +%s%N) - started) / 1000000)) ms"
listing=$(cd "$shipped" && ls -1 | tr '\n' ' ')
[ "$listing" = "$installer tinytools-extra.ace tinytools.ace tinytools.c00 " ] ||
  fail "the shipped folder holds: $listing"

if [ -n "$windows_build" ]; then
  # Signed after building, as an author ships it: the certificate table goes after the content.
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
    -subj "/CN=Installer Author Test" >"$work/openssl.log" 2>&1 || fail "openssl: $(cat "$work/openssl.log")"
  osslsigncode sign -certs "$work/cert.pem" -key "$work/key.pem" -n "tiny tools" \
    -in "$shipped/installer.exe" -out "$work/signed.exe" >"$work/sign.log" 2>&1 || fail "signing: $(cat "$work/sign.log")"
  mv "$work/signed.exe" "$shipped/installer.exe"
  osslsigncode verify -CAfile "$work/cert.pem" -in "$shipped/installer.exe" >"$work/verify.log" 2>&1 ||
    fail "the signed installer.exe does not verify: $(cat "$work/verify.log")"
  grep -q "Signature verification: ok" "$work/verify.log" || fail "no good signature: $(cat "$work/verify.log")"
  echo "installer.exe signed and verified"
fi

# What page 0 lights, for the author's texts and for the built-in ones, as "x y" lines.
tool="$build/bin/installer_author"
"$tool" page "$repo" "$build/assets" "$example" 0 >"$work/author-page.txt"
"$tool" page "$repo" "$build/assets" "$work/no-such-folder" 0 >"$work/demo-page.txt"
# The built-in pages are worded for 1444 and 751 particles, one a lit pixel: the reference layout
# must agree before it judges the author's page.
[ "$(wc -l <"$work/demo-page.txt")" = 1444 ] || fail "the built-in page 0 lays out to $(wc -l <"$work/demo-page.txt") pixels, not 1444"
[ "$("$tool" page "$repo" "$build/assets" "$work/no-such-folder" 1 | wc -l)" = 751 ] || fail "the built-in page 1 does not lay out to 751 pixels"
author_lit=$(wc -l <"$work/author-page.txt")
[ "$author_lit" -gt 200 ] || fail "the author's page lights only $author_lit pixels"
differing=$(sort "$work/author-page.txt" "$work/demo-page.txt" | uniq -u | wc -l)
[ "$differing" -gt 500 ] || fail "the example's page is too like the demo's to tell them apart ($differing pixels)"

# The box around both pages: only there is the screen read.
read -r x0 y0 x1 y1 < <(cat "$work/author-page.txt" "$work/demo-page.txt" |
  awk 'NR == 1 {a = $1; b = $2; c = $1; d = $2} {if ($1 < a) a = $1; if ($2 < b) b = $2; if ($1 > c) c = $1; if ($2 > d) d = $2} END {print a, b, c, d}')

# A screenshot of the box (x0, y0)-(x1, y1) of the window.
shoot_box() { import -window root -crop "$((x1 - x0 + 1))x$((y1 - y0 + 1))+$((wx + x0))+$((wy + y0))" +repage "$1"; }

# The pixels of a box screenshot as "x y r g b" lines in window coordinates.
box_pixels() {
  convert "$1" -depth 8 txt:- | tail -n +2 | sed -E 's/^([0-9]+),([0-9]+): \(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3 \4 \5/' |
    awk -v x0="$x0" -v y0="$y0" '{print $1 + x0, $2 + y0, $3, $4, $5}'
}

# A pixel of the page at full weight in the large font's blues and whites, whatever the stars and
# the logo add; the background blue and the dark frame never pass.
lit_in() { box_pixels "$1" | awk '$3 >= 60 && $4 >= 110 && $5 >= 170 {print $1, $2}' | sort; }

# How many of the pixels listed in file $1 are in the sorted list $2.
count_in() { sort "$1" | comm -12 - "$2" | wc -l; }

# --- The author's page on the screen. -----------------------------------------------------------
mkdir -p "$work/app" "$work/home"
cp -R "$shipped/." "$work/app/"
cd "$work/home"
[ -n "$xvfb_pid" ] || start_xvfb
start_installer "$work/app/$installer"
win=$(installer_window)
read -r wx wy < <(window_position "$win")
xdotool mousemove 1 1

# Screenshots of the box one after another while they are read: the author's page must stand
# lit whole in three shots in a row (it stands for about a second before it fades).
mkdir -p "$work/shots"
(for n in $(seq 10000 10999); do shoot_box "$work/shots/$n.png"; done) &
shooter=$!
shown_from=$(date +%s%N)
whole=()
for n in $(seq 10000 10999); do
  while [ ! -s "$work/shots/$((n + 1)).png" ]; do
    kill -0 "$installer_pid" 2>/dev/null || fail "the installer ended"
    sleep 0.05
  done
  lit_in "$work/shots/$n.png" >"$work/lit-$n.txt"
  if [ "$(count_in "$work/author-page.txt" "$work/lit-$n.txt")" = "$author_lit" ]; then
    whole+=("$work/lit-$n.txt")
    [ ${#whole[@]} = 3 ] && break
  else
    whole=()
  fi
  [ $((($(date +%s%N) - shown_from) / 1000000000)) -lt 150 ] || break
done
kill "$shooter" 2>/dev/null || true
wait "$shooter" 2>/dev/null || true
[ ${#whole[@]} = 3 ] || fail "the author's page never stood whole in three shots in a row"
echo "the page stood whole after $((($(date +%s%N) - shown_from) / 1000000)) ms"

# Stars and logo move, the page stands: what is lit in all three frames is the page. Within the
# box around both pages nothing else may stay lit, in particular not the demo's words.
comm -12 "${whole[0]}" "${whole[1]}" | comm -12 - "${whole[2]}" >"$work/steady.txt"
comm -23 "$work/steady.txt" <(sort "$work/author-page.txt") >"$work/stray.txt"
stray=$(wc -l <"$work/stray.txt")
demo_shown=$(sort "$work/demo-page.txt" | comm -12 - "$work/stray.txt" | wc -l)
[ "$stray" -le $((author_lit / 20)) ] ||
  fail "$stray pixels beside the author's text stay lit ($demo_shown of them the demo's page)"
xdotool mousemove $((wx + 150)) $((wy + 150)) key Escape
wait_exit 20 || fail "Escape did not close the installer"

# --- Installing. --------------------------------------------------------------------------------
start_installer "$work/app/$installer"
win=$(installer_window)
read -r wx wy < <(window_position "$win")
xdotool mousemove $((wx + 230)) $((wy + 22)) click 1  # "install" on the menu
xdotool mousemove $((wx + 300)) $((wy + 200))
wait_folder_screen || fail "the folder screen did not appear"

# The dialog or box titled $1, other than the main window, within $2 seconds.
wait_titled() {
  local id
  for _ in $(seq $(($2 * 10))); do
    for id in $(xdotool search --onlyvisible --pid "$installer_pid" --name "^$1\$" 2>/dev/null || true); do
      [ "$id" != "$win" ] && { echo "$id"; return 0; }
    done
    kill -0 "$installer_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

xdotool mousemove $((wx + 260)) $((wy + 95)) click 1  # "new folder"
dialog=$(wait_titled "New folder" 10) || fail "no new-folder dialog"
xdotool windowfocus --sync "$dialog" key Return  # the author's suggested name
for _ in $(seq 50); do
  [ -d "$work/home/tiny_tools" ] && break
  sleep 0.1
done
[ -d "$work/home/tiny_tools" ] || fail "the suggested folder is not tiny_tools: $(ls "$work/home")"

xdotool mousemove $((wx + 260)) $((wy + 75)) click 1  # "install" on the folder screen
box=$(wait_titled "Install" 120) || { shoot "$work/no-box.png"; fail "no completion box"; }
[ "$(xdotool getwindowname "$win")" = "Done!" ] ||
  { shoot "$work/not-done.png"; fail "a box titled Install came without the title Done!: an error was reported"; }
xdotool windowfocus --sync "$box" key Return

mkdir -p "$work/expected"
cp -R "$example/payload/." "$example/extra/." "$work/expected/"
diff -r "$work/expected" "$work/home/tiny_tools" >"$work/diff.log" 2>&1 ||
  fail "the installed tree differs: $(cat "$work/diff.log")"
xdotool mousemove $((wx + 150)) $((wy + 150)) key Escape
wait_exit 20 || fail "Escape did not close the installer"
pass
