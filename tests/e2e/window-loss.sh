#!/usr/bin/env bash
# Losing the window system ends the run as closing the window does: the X connection broken (the client
# killed off the server, the server gone) and the window destroyed from outside, on the menu and in the
# middle of an installation. Afterwards the process is gone, the temporary folder is empty and the target
# holds no partial file.
#
# usage: E2E_X11_PROBE=<X11Probe> window-loss.sh <installer> <acepack> -DPRIMARY=<the primary archive's name> ...
set -euo pipefail

installer=$(realpath "$1")
acepack=$(realpath "$2")
shift 2
primary=""
for arg in "$@"; do
  case $arg in -DPRIMARY=*) primary=${arg#-DPRIMARY=} ;; esac
done
[ -n "$primary" ] && [ -x "${E2E_X11_PROBE:-}" ] ||
  { echo "usage: E2E_X11_PROBE=<X11Probe> window-loss.sh <installer> <acepack> -DPRIMARY=name" >&2; exit 2; }
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/interruption.sh"

# How the window system goes away: $1 names it, $2 is the installer's window.
lose() {
  case $1 in
    xkill) xdotool windowkill "$2" ;;
    destroy) "$E2E_X11_PROBE" destroy "$2" ;;
    server) kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null || true; xvfb_pid="" ;;
  esac
}

big_payload "$installer" "$acepack" "$primary"

for how in xkill destroy server; do
  # --- On the menu. ---
  [ -n "$xvfb_pid" ] || start_xvfb
  rm -rf "$work/tmp" && mkdir -p "$work/tmp"
  launch "$installer"
  win=$(installer_window)
  sleep 0.5
  lose "$how" "$win"
  wait_exit 20 || fail "$how did not end the installer on its menu"
  check_nothing_left "$work" "$how on the menu"

  # --- In the middle of an installation. ---
  [ -n "$xvfb_pid" ] || start_xvfb
  target="$work/target-$how"
  start_installing "$target"
  lose "$how" "$win"
  kill -CONT "$installer_pid"
  wait_exit 20 || fail "$how did not end the installer during an installation"
  check_nothing_left "$target" "$how while installing"
  cd "$work"
done

pass
