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
source "$(dirname "$0")/interruption.sh"

signal_number() { kill -l "$1"; }

start_xvfb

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
big_payload "$installer" "$acepack" "$primary"

for sig in INT TERM HUP; do
  target="$work/target-$sig"
  start_installing "$target"
  kill -s "$sig" "$installer_pid"
  kill -CONT "$installer_pid"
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
  kill -STOP "$installer_pid"
  catch_partial "$out" 30 || fail "acetool did not start writing"
  kill -s "$sig" "$installer_pid"
  kill -CONT "$installer_pid"
  wait_exit 20 || fail "SIG$sig did not end acetool"
  [ "$status" = $((128 + $(signal_number "$sig"))) ] || fail "SIG$sig on acetool: exit status $status"
  [ -z "$(find "$out" -name '.acex.*.part' -print -quit)" ] || fail "acetool left a partial file after SIG$sig"
done

pass
