#!/usr/bin/env bash
# Termination signals leave nothing behind: the installer on its menu and in the middle of an
# installation, and acetool in the middle of an extraction, each ended by SIGINT, SIGTERM or
# SIGHUP. Afterwards the temporary folder is empty, the target holds no partial file, and the
# exit status still tells the signal.
#
# usage: signals.sh <installer> <acepack> <acetool> -DPRIMARY=<the primary archive's name> ...
set -euo pipefail

installer=$(realpath "$1")
acepack=$(realpath "$2")
acetool=$(realpath "$3")
shift 3
primary=""
for arg in "$@"; do
  case $arg in -DPRIMARY=*) primary=${arg#-DPRIMARY=} ;; esac
done
[ -n "$primary" ] || { echo "usage: signals.sh <installer> <acepack> <acetool> -DPRIMARY=name" >&2; exit 2; }
source "$(dirname "$0")/xsession.sh"

# Waits up to $2 seconds for a partial file below folder $1.
wait_partial() {
  for _ in $(seq $(($2 * 10))); do
    [ -n "$(find "$1" -name '.acex.*.part' -print -quit)" ] && return 0
    sleep 0.1
  done
  return 1
}

signal_number() { kill -l "$1"; }


# Nothing may stay in the temporary folder and no partial file in folder $1.
check_nothing_left() {
  local left
  left=$(find "$TMPDIR" -mindepth 1 | wc -l)
  [ "$left" = 0 ] || fail "left in the temporary folder: $(ls -A "$TMPDIR")"
  [ -z "$(find "$1" -name '.acex.*.part' -print -quit)" ] || fail "a partial file stayed in $1"
}

start_xvfb

# Background jobs of a script start with SIGINT ignored; the default puts it back, as a terminal
# would have it.
launch() { start_installer env --default-signal=INT,TERM,HUP "$@"; }

# --- On the menu. --------------------------------------------------------------------------------
for sig in INT TERM HUP; do
  rm -rf "$work/tmp" && mkdir -p "$work/tmp"
  launch "$installer"
  installer_window >/dev/null
  kill -s "$sig" "$installer_pid"
  wait_exit 20 || fail "SIG$sig did not end the installer on its menu"
  [ "$status" = $((128 + $(signal_number "$sig"))) ] || fail "SIG$sig on the menu: exit status $status"
  check_nothing_left "$work"
done

# --- In the middle of an installation. --------------------------------------------------------------
app="$work/app"
payload="$work/payload"
mkdir -p "$app" "$payload"
cp "$installer" "$app/installer"
head -c $((96 * 1024 * 1024)) /dev/urandom >"$payload/big.bin"
"$acepack" -q -m0 "$app/$primary" "$payload/big.bin" || fail "acepack failed"

for sig in INT TERM HUP; do
  target="$work/target-$sig"
  mkdir -p "$target"
  rm -rf "$work/tmp" && mkdir -p "$work/tmp"
  cd "$target"  # the folder list starts in the working folder
  launch "$app/installer"
  win=$(installer_window)
  read -r wx wy < <(window_position "$win")
  xdotool mousemove $((wx + 230)) $((wy + 22)) click 1  # "install" on the menu
  xdotool mousemove $((wx + 300)) $((wy + 200))
  wait_folder_screen || fail "the folder screen did not appear"
  xdotool mousemove $((wx + 260)) $((wy + 75)) click 1  # "install" on the folder screen
  wait_partial "$target" 60 || fail "the installation did not start writing"
  kill -s "$sig" "$installer_pid"
  wait_exit 20 || fail "SIG$sig did not end the installer during an installation"
  [ "$status" = $((128 + $(signal_number "$sig"))) ] || fail "SIG$sig while installing: exit status $status"
  check_nothing_left "$target"
  cd "$work"
done

# --- acetool in the middle of an extraction. --------------------------------------------------------
archive="$app/$primary"
for sig in INT TERM HUP; do
  out="$work/out-$sig"
  mkdir -p "$out"
  env --default-signal=INT,TERM,HUP "$acetool" -q x -d "$out" "$archive" >"$work/acetool.log" 2>&1 &
  installer_pid=$!
  wait_partial "$out" 30 || fail "acetool did not start writing"
  kill -s "$sig" "$installer_pid"
  wait_exit 20 || fail "SIG$sig did not end acetool"
  [ "$status" = $((128 + $(signal_number "$sig"))) ] || fail "SIG$sig on acetool: exit status $status"
  [ -z "$(find "$out" -name '.acex.*.part' -print -quit)" ] || fail "acetool left a partial file after SIG$sig"
done

pass
