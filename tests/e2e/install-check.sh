#!/usr/bin/env bash
# The check before the window's installation writes anything, on a real X server (Xvfb) driven
# with xdotool: a target on a file system too small for the payload (a tmpfs of 2 MiB; root), and
# a payload with a missing volume. Each gives one box, writes nothing, and leaves the folder
# screen up for another choice; the log names the figures or the volume.
#
# usage: install-check.sh <installer> <acepack> -DPRIMARY=... -DSECOND=...
set -euo pipefail

installer=$(realpath "$1")
acepack_program=$2
shift 2
for arg in "$@"; do
  case $arg in
    -DPRIMARY=*) primary=${arg#-DPRIMARY=} ;;
    -DSECOND=*) second=${arg#-DSECOND=} ;;
  esac
done
source "$(dirname "$0")/xsession.sh"

small=""
trap '[ -n "$small" ] && umount "$small" 2>/dev/null; cleanup' EXIT

start_xvfb
program_command acepack "$acepack_program"
program=$(basename "$installer")

# Three MiB that do not pack, over several volumes, and a second archive.
mkdir -p "$work/payload" "$work/second"
head -c $((3 * 1024 * 1024)) /dev/urandom >"$work/payload/big.bin"
echo "small" >"$work/payload/small.txt"
echo "second" >"$work/second/second.txt"
packed="$work/packed"
mkdir -p "$packed"
"$acepack" -q -m0 -v 1m "$packed/$primary" "$work/payload" || fail "acepack failed on the primary archive"
"$acepack" -q "$packed/$second" "$work/second" || fail "acepack failed on the second archive"
stem=${primary%.ace}
[ -f "$packed/$stem.c01" ] || fail "the payload has fewer than three volumes"

# Runs the installer of folder $1 with the folder list in $2 and the log $3, chooses "install" on
# the folder screen and expects the check's box; then closes the installer.
refused_run() {
  local app=$1 target=$2 log=$3
  cd "$target"  # the folder list starts in the working folder
  start_installer "$app/$program" --log "$log"
  win=$(installer_window)
  read -r wx wy < <(window_position "$win")
  xdotool mousemove $((wx + 230)) $((wy + 22)) click 1  # "install" on the menu
  xdotool mousemove $((wx + 300)) $((wy + 200))
  wait_folder_screen || fail "$row: the folder screen did not appear"
  xdotool mousemove $((wx + 260)) $((wy + 75)) click 1  # "install" on the folder screen
  box=$(wait_window "Cannot install" "$win" 60) || fail "$row: no box before the installation"
  [ "$(xdotool getwindowname "$win")" = "Install" ] || fail "$row: the title reads '$(xdotool getwindowname "$win")'"
  [ -z "$(find "$target" -mindepth 1)" ] || fail "$row: written while the box is up: $(find "$target" -mindepth 1)"
  xdotool windowfocus --sync "$box"
  xdotool key Return
  sleep 1
  [ -z "$(windows_titled "Cannot install" "$win")$(windows_titled "Error report" "$win")$(windows_titled "Install" "$win")" ] ||
    fail "$row: another box followed"
  # The folder screen stays: its caption is still drawn, and nothing was written.
  wait_folder_screen || fail "$row: the folder screen is gone after the box"
  [ -z "$(find "$target" -mindepth 1)" ] || fail "$row: written after the box: $(find "$target" -mindepth 1)"
  xdotool mousemove $((wx + 150)) $((wy + 150))
  xdotool key Escape  # back to the menu
  sleep 0.5
  xdotool key Escape  # and closed
  wait_exit 20 || fail "$row: Escape did not close the installer"
  [ "$status" = 0 ] || fail "$row: the installer exited with status $status"
  cd "$work"
}

row="a target on a small file system"
if [ "$(id -u)" = 0 ]; then
  app="$work/app-small"
  mkdir -p "$app" "$work/small"
  cp "$installer" "$app/$program"
  cp "$packed"/* "$app/"
  mount -t tmpfs -o size=2m tmpfs "$work/small" || fail "cannot mount a tmpfs"
  small="$work/small"
  refused_run "$app" "$work/small" "$work/small.log"
  grep -Eq "Not enough free space in .*: the installation needs 3\.[0-9] MiB \([0-9]+ bytes\), the drive has 2\.0 MiB \([0-9]+ bytes\) free" \
    "$work/small.log" || fail "$row: the log does not name both figures: $(cat "$work/small.log")"
  umount "$work/small"
  small=""
else
  echo "SKIP: $row (mounting a tmpfs needs root)" >&2
fi

row="a missing volume"
app="$work/app-missing"
mkdir -p "$app" "$work/target"
cp "$installer" "$app/$program"
cp "$packed"/* "$app/"
rm "$app/$stem.c01"
refused_run "$app" "$work/target" "$work/missing.log"
grep -q "Could not open archive: .*$stem.c01" "$work/missing.log" ||
  fail "$row: the log does not name the volume: $(cat "$work/missing.log")"
pass
