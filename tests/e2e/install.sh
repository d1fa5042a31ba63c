#!/usr/bin/env bash
# Installing as a new user would, on a real X server (Xvfb) driven with xdotool: the built
# installer beside the demo payload, the folder screen, a new folder, "install", the completion
# box, close; the extracted tree must equal the demo folders byte for byte and no temporary
# file may stay. Then a run aborted mid-way: one error report, no completion box, the menu back,
# and no file cut short.
#
# usage: install.sh <installer> <acepack> <cmake> <MakePayload.cmake> -DPRIMARY=... -DSECOND=...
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
    -DPRIMARY=*) primary=${arg#-DPRIMARY=} ;;
    -DSECOND=*) second=${arg#-DSECOND=} ;;
    -DPRIMARY_DIR=*) primary_dir=${arg#-DPRIMARY_DIR=} ;;
    -DSECOND_DIR=*) second_dir=${arg#-DSECOND_DIR=} ;;
  esac
done
source "$(dirname "$0")/xsession.sh"

# Waits up to $3 seconds for window $1 to be titled $2.
wait_title() {
  for _ in $(seq $(($3 * 10))); do
    [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

# Gives the keyboard to dialog $1 and presses $2 there.
answer() {
  xdotool windowfocus --sync "$1"
  xdotool key "$2"
}


# Closes the installer with Escape and checks that it ended well and left no temporary file.
close_installer() {
  xdotool mousemove $((wx + 150)) $((wy + 150))
  xdotool key Escape
  wait_exit 20 || fail "Escape did not close the installer"
  [ "$status" = 0 ] || fail "the installer exited with status $status"
  local left
  left=$(find "$TMPDIR" -mindepth 1 | wc -l)
  [ "$left" = 0 ] || fail "left in the temporary folder: $(ls -A "$TMPDIR")"
}

start_xvfb
program_command acepack "$acepack_program"  # a Windows acepack runs under Wine, as the installer does
program=$(basename "$installer")

# --- The demo payload, installed into a new folder. ---------------------------------------------
app="$work/app"
mkdir -p "$app" "$work/home"
cp "$installer" "$app/$program"
"$cmake_command" -DACEPACK="$acepack" -DOUT="$app" -DSCRATCH="$work/search" "${payload_args[@]}" \
  -P "$payload_script" >"$work/payload.log" 2>&1 || fail "the demo payload was not written: $(cat "$work/payload.log")"
mkdir -p "$work/expected"
cp -R "$primary_dir/." "$second_dir/." "$work/expected/"

cd "$work/home"  # the folder list starts in the working folder
start_installer "$app/$program"
win=$(installer_window)
read -r wx wy < <(window_position "$win")

xdotool mousemove $((wx + 230)) $((wy + 22)) click 1  # "install" on the menu
xdotool mousemove $((wx + 300)) $((wy + 200))
wait_folder_screen || fail "the folder screen did not appear"

xdotool mousemove $((wx + 260)) $((wy + 95)) click 1  # "new folder"
dialog=$(wait_window "New folder" "$win" 10) || fail "no new-folder dialog"
answer "$dialog" Return  # the suggested name
folder=""
for _ in $(seq 50); do
  folder=$(find "$work/home" -mindepth 1 -maxdepth 1 -type d | head -1)
  [ -n "$folder" ] && break
  sleep 0.1
done
[ -n "$folder" ] || fail "no folder was created"

xdotool mousemove $((wx + 260)) $((wy + 75)) click 1  # "install" on the folder screen
box=$(wait_window "Install" "$win" 120) || fail "no completion box"
[ "$(xdotool getwindowname "$win")" = "Done!" ] || fail "the title during the completion box is '$(xdotool getwindowname "$win")'"
answer "$box" Return
wait_title "$win" "Install" 10 || fail "the title did not return to Install"
[ -z "$(windows_titled "Error report" "$win")" ] || fail "an error report is open"

diff -r "$work/expected" "$folder" >"$work/diff.log" 2>&1 || fail "the installed tree differs: $(cat "$work/diff.log")"
close_installer

# --- A run aborted mid-way. ---------------------------------------------------------------------
app2="$work/app2"
source_files="$work/source2"
target="$work/target2"
mkdir -p "$app2" "$source_files" "$target"
cp "$installer" "$app2/$program"
head -c $((48 * 1024 * 1024)) /dev/urandom >"$source_files/a-big.bin"
for k in $(seq -w 1 40); do echo "small file $k" >"$source_files/b-$k.txt"; done
"$acepack" -q -m0 "$app2/$primary" "$source_files" || fail "acepack failed on the abort payload"
echo "second" >"$work/second.txt"
"$acepack" -q "$app2/$second" "$work/second.txt" || fail "acepack failed on the second archive"

cd "$target"
start_installer "$app2/$program"
win=$(installer_window)
read -r wx wy < <(window_position "$win")
xdotool mousemove $((wx + 230)) $((wy + 22)) click 1
xdotool mousemove $((wx + 300)) $((wy + 200))
wait_folder_screen || fail "the folder screen did not appear"

# "install", then "abort" at once: the abort press waits in the queue until the run's first
# progress event lets the window handle its messages. A Release build writes this payload in less
# time than the clicks take to arrive, so both are queued while the installer is stopped.
kill -STOP "$installer_pid"
xdotool mousemove $((wx + 260)) $((wy + 75)) click 1 mousemove $((wx + 330)) $((wy + 21)) click 1
kill -CONT "$installer_pid"
report=$(wait_window "Error report" "$win" 120) || fail "no error report after abort"
answer "$report" Return
wait_title "$win" "Install" 10 || fail "the title did not return to Install"
sleep 1
[ -z "$(windows_titled "Install" "$win")$(windows_titled "Error report" "$win")" ] ||
  fail "another box followed the error report: $(visible_windows)"

# The menu is back: the bars' area no longer shows them.
shoot "$work/after-abort.png"
[ "$(pixel "$work/after-abort.png" $((wx + 80)) $((wy + 140)))" != 9C9CFF ] || fail "the installing screen is still shown"
[ "$(pixel "$work/after-abort.png" $((wx + 78)) $((wy + 135)))" != 292952 ] || fail "the installing screen is still shown"

# Every file that is there is whole; not everything is there; the second archive was skipped.
count=0
while IFS= read -r -d '' file; do
  name=${file#"$target/"}
  cmp -s "$file" "$source_files/$name" || fail "$name is not whole"
  count=$((count + 1))
done < <(find "$target" -mindepth 1 -print0)
total=$(find "$source_files" -mindepth 1 | wc -l)
[ "$count" -lt "$total" ] || fail "the abort came after the whole archive was extracted"
[ ! -e "$target/second.txt" ] || fail "the second archive was extracted after an abort"

close_installer
pass
