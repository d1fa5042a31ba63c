#!/usr/bin/env bash
# Prints what the animated menu of installer.exe costs under Wine on a private Xvfb: CPU time of the installer's
# process, of Wine's server and of the X server over a stretch of wall time, and frame ticks per second (from
# the tick probe, the same window with a counter). Figures only; nothing passes or fails.
#
# usage: measure.sh INSTALLER_EXE TICK_PROBE_EXE [SECONDS]
# Run it from a Windows build folder; its Wine prefix is wine-prefix there (made on first use).
set -euo pipefail
installer=$(realpath "$1")
probe=$(realpath "$2")
seconds=${3:-10}
root=$(cd "$(dirname "$0")/../.." && pwd)
prefix=$PWD/wine-prefix
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/measure-wine.XXXXXX")
xvfb=""
program=""
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
# Wine's server for this prefix: the one whose working folder is the prefix's server folder.
wineserver_pid() {
  local p
  for p in $(pgrep -x wineserver64 || true) $(pgrep -x wineserver || true); do
    [ -e "/proc/$p/environ" ] && tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$prefix" &&
      { echo "$p"; return; }
  done
  echo ""
}

Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"
xdotool mousemove 1 1

# Starts a program under Wine, waits for its window and for the start-up to settle.
start() {
  "$root/cmake/windows/wine-run.sh" "$prefix" "$1" >"$work/program.log" 2>&1 &
  program=$!
  local window=""
  for _ in $(seq 120); do
    window=$(xdotool search --onlyvisible --name '^Install$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    sleep 1
  done
  [ -n "$window" ] || { echo "no window titled Install within 120 s" >&2; exit 1; }
  sleep 3
}

# Escape closes the installer from its menu.
finish() {
  xdotool mousemove 512 384 key Escape
  for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  wait "$program" 2>/dev/null || true
  program=""
}

start "$installer"
server=$(wineserver_pid)
before=$(cpu_ticks "$program")
server_before=$( [ -n "$server" ] && cpu_ticks "$server" || echo 0)
x_before=$(cpu_ticks "$xvfb")
t0=$(date +%s.%N)
sleep "$seconds"
after=$(cpu_ticks "$program")
server_after=$( [ -n "$server" ] && cpu_ticks "$server" || echo 0)
x_after=$(cpu_ticks "$xvfb")
t1=$(date +%s.%N)
finish
report() {
  awk -v c="$2" -v hz="$hz" -v a="$t0" -v b="$t1" -v what="$1" \
    'BEGIN { printf "%s: %.2f s CPU over %.2f s wall (%.1f %% of one core)\n", what, c / hz, b - a, 100 * c / hz / (b - a) }'
}
report "installer.exe under Wine" $((after - before))
[ -n "$server" ] && report "Wine's server meanwhile" $((server_after - server_before))
report "X server meanwhile" $((x_after - x_before))
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

start "$probe"
probe_before=$(cpu_ticks "$program")
sleep "$seconds"
probe_after=$(cpu_ticks "$program")
finish
line=$(grep -a '^ticks' "$work/program.log" | tr -d '\r' || true)
echo "tick probe: ${line:-no tick count printed}"
rate=$(echo "$line" | awk '{print $6}')
# CPU per frame does not depend on how many frames a loaded machine lets through.
awk -v c=$((probe_after - probe_before)) -v hz="$hz" -v s="$seconds" -v rate="${rate:-0}" \
  'BEGIN { if (rate > 0) printf "per frame: %.2f ms CPU; at 100 frames a second %.1f %% of one core\n", 1000 * c / hz / (rate * s), 10000 * c / hz / (rate * s) }'
