#!/usr/bin/env bash
# The still menu frame as the X server shows it: the still probe runs on the X server of DISPLAY (through RUNNER,
# e.g. Wine, when given), the window's area is grabbed from the root window and the checker compares it with
# the recorded frame, allowing only for how each toolkit widens 5-bit channels to 8 bits.
# usage: screenshot.sh STILL_PROBE CHECKER [RUNNER...]
set -euo pipefail
probe=$(realpath "$1")
checker=$(realpath "$2")
shift 2
runner=("$@")
for tool in xdotool xwininfo xwd convert; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/still-frame.XXXXXX")
pid=""
keep=0
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  wait 2>/dev/null || true
  if [ $keep = 1 ]; then echo "kept: $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  sed 's/^/  probe: /' "$work/probe.log" >&2 || true
  keep=1
  exit 1
}

cd "$work"
mkdir -p tmp runtime
chmod 700 runtime
# The pointer stays off the window: the frame must not depend on where it is.
xdotool mousemove 0 0
TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" NO_AT_BRIDGE=1 \
  "${runner[@]}" "$probe" >probe.log 2>&1 &
pid=$!

# Wine's first start in a prefix takes a while.
for _ in $(seq 1200); do
  [ -e still ] && break
  kill -0 "$pid" 2>/dev/null || fail "the probe ended before its menu stood still"
  sleep 0.1
done
[ -e still ] || fail "the menu did not stand still within 120 s"
window=$(xdotool search --onlyvisible --name '^Install$' | head -n 1) || true
[ -n "$window" ] || fail "no window titled Install"
# The last frame's pixels reach the X server after the tick that stopped the timer.
sleep 1
read -r x y w h < <(xwininfo -id "$window" |
  awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} /^  Width:/ {w=$2} /^  Height:/ {h=$2}
       END {print x, y, w, h}')
# From the root window, as anyone looking at the screen sees it; the checker looks inside the shape only.
xwd -root -silent | convert xwd:- -crop "${w}x${h}+${x}+${y}" +repage -depth 8 ppm:shot.ppm
"${runner[@]}" "$checker" shot.ppm >check.log 2>&1 || { cat check.log >&2; convert shot.ppm shot.png; fail "the still frame differs"; }
cat check.log

# "quit" at the top right of the menu: the probe ends as the installer does, leaving no temporary file.
xdotool mousemove --window "$window" 331 22 click 1
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then fail "still running 30 s after quit"; fi
wait "$pid" || true
pid=""
echo "ok"
