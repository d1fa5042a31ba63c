#!/usr/bin/env bash
# Prints what the animated menu costs under a real X server: CPU time of the installer over
# 10 s of wall time (and of Wine's server, for a Windows build's installer.exe run under Wine),
# and frame ticks per second (from the tick probe, the same window with a counter). Figures only;
# nothing passes or fails.
#
# usage: measure.sh <installer> <installer_tick_probe> [seconds]
set -euo pipefail

installer=$(realpath "$1")
probe=$(realpath "$2")
seconds=${3:-10}
source "$(dirname "$0")/xsession.sh"

hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Wine's server for this script's prefix, or nothing for a native installer.
wine_server_pid() {
  local p
  [ -n "$wine_prefix" ] || return 0
  for p in $(pgrep -x "$(basename "$wine_server")" || true); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$wine_prefix" && { echo "$p"; return; }
  done
}

start_xvfb
xdotool mousemove 1 1

start_installer "$installer"
installer_window >/dev/null
sleep 2
wine=$(wine_server_pid)
before=$(cpu_ticks "$installer_pid")
x_before=$(cpu_ticks "$xvfb_pid")
wine_before=$([ -n "$wine" ] && cpu_ticks "$wine" || echo 0)
t0=$(date +%s.%N)
sleep "$seconds"
after=$(cpu_ticks "$installer_pid")
x_after=$(cpu_ticks "$xvfb_pid")
wine_after=$([ -n "$wine" ] && cpu_ticks "$wine" || echo 0)
t1=$(date +%s.%N)
shoot "$work/menu.png"
xdotool mousemove 512 384 key Escape
wait_exit 10 || fail "the installer did not close"
awk -v c=$((after - before)) -v hz="$hz" -v a="$t0" -v b="$t1" \
  'BEGIN { printf "installer: %.2f s CPU over %.2f s wall (%.1f %% of one core)\n", c / hz, b - a, 100 * c / hz / (b - a) }'
meanwhile() {
  awk -v what="$1" -v c="$2" -v hz="$hz" -v a="$t0" -v b="$t1" \
    'BEGIN { printf "%s meanwhile: %.2f s CPU (%.1f %% of one core)\n", what, c / hz, 100 * c / hz / (b - a) }'
}
meanwhile "X server" $((x_after - x_before))
[ -n "$wine" ] && meanwhile "Wine's server" $((wine_after - wine_before))
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

start_installer "$probe"
win=$(installer_window)
sleep 2
probe_before=$(cpu_ticks "$installer_pid")
sleep "$seconds"
probe_after=$(cpu_ticks "$installer_pid")
xdotool mousemove 512 384 key Escape
wait_exit 10 || fail "the probe did not close"
# A Windows program's console lines end in CR LF.
ticks=$(grep -a '^ticks' "$work/installer.log" | tr -d '\r' || true)
echo "tick probe: ${ticks:-no tick count printed}"
# CPU per frame does not depend on how many frames a loaded machine lets through;
# scaled to the full rate of 100 frames a second it is comparable across machines.
awk -v c=$((probe_after - probe_before)) -v hz="$hz" -v s="$seconds" \
  -v rate="$(echo "$ticks" | awk '{print $6}')" \
  'BEGIN { if (rate > 0) printf "per frame: %.2f ms CPU; at 100 frames a second %.1f %% of one core\n", 1000 * c / hz / (rate * s), 10000 * c / hz / (rate * s) }' 
[ -n "${MEASURE_SHOT:-}" ] && cp "$work/menu.png" "$MEASURE_SHOT"
true
