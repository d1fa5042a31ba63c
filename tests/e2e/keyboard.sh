#!/usr/bin/env bash
# The installation done with the keyboard alone, on a real X server (Xvfb) driven with xdotool:
# Tab lights the menu's "install" and shows its hint, the arrows move between the words, Enter
# chooses; M toggles the music word; Escape goes back from the folder screen; on the folder
# screen Tab passes through the two lists, a new folder is made and "install" chosen; the
# completion box comes and the installed tree equals the payload. The pointer stays off the window.
#
# usage: keyboard.sh <installer> <acepack> <cmake> <MakePayload.cmake> -DPRIMARY=... -DSECOND=...
#        -DVOLUMES=... -DPRIMARY_DIR=... -DSECOND_DIR=...
set -euo pipefail

installer=$(realpath "$1")
acepack_program=$2
cmake_command=$3
payload_script=$4
shift 4
payload_args=("$@")
for arg in "${payload_args[@]}"; do
  case $arg in
    -DPRIMARY_DIR=*) primary_dir=${arg#-DPRIMARY_DIR=} ;;
    -DSECOND_DIR=*) second_dir=${arg#-DSECOND_DIR=} ;;
  esac
done
source "$(dirname "$0")/xsession.sh"

# The hint line's ink (below the panel's effects, above the frame's bottom edge).
hint_ink() { shoot "$work/hint.png"; ink "$work/hint.png" 10 253 340 7; }

# Waits up to 5 s until the hint line shows ($1 = shown) or is empty ($1 = empty).
wait_hint() {
  local n
  for _ in $(seq 25); do
    n=$(hint_ink)
    if [ "$1" = shown ] && [ "$n" -gt 20 ]; then return 0; fi
    if [ "$1" = empty ] && [ "$n" = 0 ]; then return 0; fi
    sleep 0.2
  done
  return 1
}

# The brightness of a word drawn at ($1, $2), $3 pixels wide, in thousandths. A lit word is drawn
# at 0.7 to 0.9 of full strength, an unlit one at 0.5. (On the folder screen the drive list may
# cover the hint line, so there the words themselves tell which one is lit.)
word_level() {
  local v
  v=$(convert "$work/words.png" -crop "$3x8+$((wx + $1))+$((wy + $2))" +repage -colorspace gray -format '%[fx:mean]' info:)
  awk -v v="$v" 'BEGIN {printf "%d", v * 1000}'
}
folder_levels() {
  shoot "$work/words.png"
  echo "$(word_level 242 72 45) $(word_level 242 92 65) $(word_level 210 19 30)"
}
# Waits up to 5 s until, of the folder screen's "install", "new folder" and "back", only the one
# named by $1 (install, new, back or none) is brighter than when none was lit.
wait_folder_lit() {
  local i n b lit
  for _ in $(seq 25); do
    read -r i n b < <(folder_levels)
    lit=none
    [ "$i" -gt $((base_i * 5 / 4)) ] && lit=install
    [ "$n" -gt $((base_n * 5 / 4)) ] && lit="${lit/none/}new"
    [ "$b" -gt $((base_b * 5 / 4)) ] && lit="${lit/none/}back"
    [ "$lit" = "$1" ] && return 0
    sleep 0.2
  done
  echo "lit: $lit ($i $n $b against $base_i $base_n $base_b)" >&2
  return 1
}

# A picture of the music word's area, unlit (weight 0.5 each frame, so still).
music_word() { shoot "$work/music.png"; convert "$work/music.png" -crop "36x8+$((wx + 270))+$((wy + 19))" +repage "$1"; }

# Waits up to 5 s for the folder screen's caption to go ($1 = gone) or show ($1 = shown).
wait_caption() {
  local n
  for _ in $(seq 25); do
    shoot "$work/caption.png"
    n=$(ink "$work/caption.png" 32 52 60 8)
    if [ "$1" = shown ] && [ "$n" -gt 20 ]; then return 0; fi
    # The menu's stars may cross the caption's place: a few dots are no caption.
    if [ "$1" = gone ] && [ "$n" -lt 20 ]; then return 0; fi
    sleep 0.2
  done
  return 1
}

key() { xdotool key "$@"; sleep 0.3; }

start_xvfb
program_command acepack "$acepack_program"
program=$(basename "$installer")

app="$work/app"
mkdir -p "$app" "$work/home"
cp "$installer" "$app/$program"
"$cmake_command" -DACEPACK="$acepack" -DOUT="$app" -DSCRATCH="$work/search" "${payload_args[@]}" \
  -P "$payload_script" >"$work/payload.log" 2>&1 || fail "the demo payload was not written: $(cat "$work/payload.log")"
mkdir -p "$work/expected"
cp -R "$primary_dir/." "$second_dir/." "$work/expected/"

cd "$work/home"  # the folder list starts in the working folder
xdotool mousemove 1000 740  # far from the window: nothing is lit by the pointer
start_installer "$app/$program" --log "$work/keys.log"
win=$(installer_window)
read -r wx wy < <(window_position "$win")
xdotool windowfocus --sync "$win" 2>/dev/null || true

# --- The menu. -----------------------------------------------------------------------------------
wait_hint empty || fail "a hint shows with the pointer away"
key Tab
wait_hint shown || fail "Tab lit no word on the menu"
key Right
key Left
wait_hint shown || fail "the arrows left no word lit"
# Stars pass behind the words: a changed word differs in many more pixels than a passing star,
# and a star passes within a few frames.
differing() { compare -fuzz 15% -metric AE "$1" "$2" null: 2>&1 || true; }
# Waits up to 3 s for the music word to read as in picture $1 (same) or otherwise (changed).
wait_music_word() {
  local n
  for _ in $(seq 15); do
    music_word "$work/music-now.png"
    n=$(differing "$1" "$work/music-now.png")
    if [ "$2" = same ] && [ "$n" -lt 20 ]; then return 0; fi
    if [ "$2" = changed ] && [ "$n" -gt 60 ]; then return 0; fi
    sleep 0.2
  done
  return 1
}
# The music word into picture $1 as it stands when two pictures in a row agree: no star passing behind it.
steady_music_word() {
  for _ in $(seq 15); do
    music_word "$1"
    music_word "$work/music-check.png"
    [ "$(differing "$1" "$work/music-check.png")" -lt 5 ] && break
  done
}
steady_music_word "$work/music-on.png"
key m
wait_music_word "$work/music-on.png" changed || fail "M did not change the music word"
# The word as it reads with the music off, for the start with --no-music below.
steady_music_word "$work/music-off.png"
key m
wait_music_word "$work/music-on.png" same || fail "a second M did not bring the music word back"
# The lit word is still "install": Enter opens the folder screen.
key Return
wait_caption shown || fail "Enter on the menu's lit word did not open the folder screen"
sleep 0.5
read -r base_i base_n base_b < <(folder_levels)
[ "$base_i" -gt 0 ] && [ "$base_n" -gt 0 ] && [ "$base_b" -gt 0 ] || fail "the folder screen's words are not drawn"
wait_folder_lit none || fail "a word is lit on a folder screen reached by the keys"

# --- Escape goes back; the keys come again. ---------------------------------------------------
key Escape
wait_caption gone || fail "Escape did not go back from the folder screen"
key Tab
wait_hint shown || fail "Tab lit no word on the menu the second time"
key space
wait_caption shown || fail "Space on the menu's lit word did not open the folder screen"

# --- The folder screen: Tab through its words and lists, a new folder, install. ---------------
key Tab  # "install" of the folder screen
wait_folder_lit install || fail "the first Tab on the folder screen did not light its \"install\""
key Tab
wait_folder_lit new || fail "the second Tab did not light \"new folder\""
key Tab  # the folder list takes the keyboard: no word is lit
wait_folder_lit none || fail "a word stays lit while the folder list has the keyboard"
key Up  # the list's own key (to the row above), not the words'
wait_folder_lit none || fail "an arrow in the folder list lit a word"
key Tab  # the drive list
wait_folder_lit none || fail "a word is lit while the drive list has the keyboard"
key Tab
wait_folder_lit back || fail "Tab from the drive list did not light \"back\""
key shift+Tab shift+Tab shift+Tab  # the drive list, the folder list, "new folder"
wait_folder_lit new || fail "Shift+Tab did not come back to \"new folder\""
key Right Right Left  # "back", "music", and back to "back": the arrows pass over the lists
wait_folder_lit back || fail "the arrows did not move from \"new folder\" to \"back\""
key Left
wait_folder_lit new || fail "Left from \"back\" did not light \"new folder\""
key Return
dialog=$(wait_window "New folder" "$win" 10) || fail "Enter on \"new folder\" opened no dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key Return  # the suggested name
folder=""
for _ in $(seq 50); do
  folder=$(find "$work/home" -mindepth 1 -maxdepth 1 -type d | head -1)
  [ -n "$folder" ] && break
  sleep 0.1
done
[ -n "$folder" ] || fail "no folder was created"
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 0.5
key shift+Tab  # from "new folder" back to "install"
wait_folder_lit install || fail "Shift+Tab did not light \"install\" after the new folder"
key Return
box=$(wait_window "Install" "$win" 120) || fail "no completion box after the keys chose \"install\""
[ "$(xdotool getwindowname "$win")" = "Done!" ] || fail "the title during the completion box is '$(xdotool getwindowname "$win")'"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
diff -r "$work/expected" "$folder" >"$work/diff.log" 2>&1 || fail "the installed tree differs: $(cat "$work/diff.log")"

# Back on the menu, Escape closes the window.
sleep 0.5
xdotool windowfocus --sync "$win" 2>/dev/null || true
key Escape
wait_exit 20 || fail "Escape on the menu did not close the installer"
[ "$status" = 0 ] || fail "the installer exited with status $status"
[ -z "$(find "$TMPDIR" -mindepth 1)" ] || fail "left in the temporary folder: $(ls -A "$TMPDIR")"
files=$(find "$work/expected" -type f | wc -l)
grep -q " complete: $files files written, 0 failed, in " "$work/keys.log" ||
  fail "the log does not end with the totals: $(tail -3 "$work/keys.log")"
grep -q "written .*" "$work/keys.log" || fail "the log names no entry written"

# --- Escape during an installation aborts it, as "abort" does. -----------------------------------
app2="$work/app2"
mkdir -p "$app2" "$work/source2" "$work/target2" "$work/second2"
cp "$installer" "$app2/$program"
head -c $((48 * 1024 * 1024)) /dev/urandom >"$work/source2/a-big.bin"
for k in $(seq -w 1 40); do echo "small file $k" >"$work/source2/b-$k.txt"; done
echo "second" >"$work/second2/second.txt"
primary_name=$(sed -n 's/^-DPRIMARY=//p' <<<"$(printf '%s\n' "${payload_args[@]}")")
second_name=$(sed -n 's/^-DSECOND=//p' <<<"$(printf '%s\n' "${payload_args[@]}")")
"$acepack" -q -m0 "$app2/$primary_name" "$work/source2" || fail "acepack failed on the abort payload"
"$acepack" -q "$app2/$second_name" "$work/second2" || fail "acepack failed on the second archive"
cd "$work/target2"
start_installer "$app2/$program"
win=$(installer_window)
read -r wx wy < <(window_position "$win")
xdotool windowfocus --sync "$win" 2>/dev/null || true
key Tab
key Return
wait_caption shown || fail "the keys did not open the folder screen for the abort"
# "install", then Escape at once: the key waits in the queue until the run's first progress event.
xdotool key Tab Return Escape
report=$(wait_window "Error report" "$win" 120) || fail "Escape during the installation brought no error report"
xdotool windowfocus --sync "$report" 2>/dev/null || true
xdotool key Return
sleep 1
[ -z "$(wait_window "Install" "$win" 1 || true)" ] || fail "a completion box followed the abort"
[ ! -e "$work/target2/second.txt" ] || fail "the second archive was extracted after the abort"
[ "$(find "$work/target2" -type f | wc -l)" -lt 41 ] || fail "the abort came after the whole archive was extracted"
xdotool windowfocus --sync "$win" 2>/dev/null || true
key Escape
wait_exit 20 || fail "Escape on the menu did not close the installer after the abort"
cd "$work"

# --- Started with the music off: the word reads "music" from the first frame. -----------------
start_installer "$app/$program" --no-music
win=$(installer_window)
read -r wx wy < <(window_position "$win")
wait_music_word "$work/music-off.png" same || fail "--no-music: the music word does not read \"music\""
xdotool windowfocus --sync "$win" 2>/dev/null || true
key Escape
wait_exit 20 || fail "Escape on the menu did not close the installer started with --no-music"
pass
