#!/usr/bin/env bash
# The installer under a headless Wayland compositor (weston's headless backend), read from the client's side
# of the protocol (WAYLAND_DEBUG): a toplevel titled Install, 368x289, whose input region is the window's
# shape (many rectangles, not the whole surface), and frames presented as the menu animates (buffers attached
# to the surface, second after second). A hang-up then ends it with no temporary file left. On an output
# scaled by a whole factor the window keeps its size in the compositor's units and its buffers have that many
# pixels for each of the frame's.
#
# usage: wayland.sh <installer> [seconds] [scale]
set -euo pipefail
installer=$(realpath "$1")
seconds=${2:-4}
scale=${3:-1}
command -v weston >/dev/null || { echo "missing weston (scripts/install-deps.sh installs it)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/installer-wayland.XXXXXX")
compositor=""
program=""
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null || true
  [ -n "$compositor" ] && kill "$compositor" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; grep -v '^\[' "$work/installer.log" 2>/dev/null | head -20 >&2 || true; exit 1; }

mkdir -p "$work/runtime" "$work/tmp"
chmod 700 "$work/runtime"
XDG_RUNTIME_DIR="$work/runtime" weston --backend=headless-backend.so --socket=wayland-e2e --idle-time=0 --scale="$scale" \
  >"$work/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 100); do
  [ -S "$work/runtime/wayland-e2e" ] && break
  sleep 0.1
done
[ -S "$work/runtime/wayland-e2e" ] || fail "weston did not start: $(cat "$work/weston.log")"

env -u DISPLAY XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=wayland-e2e GDK_BACKEND=wayland \
  WAYLAND_DEBUG=client TMPDIR="$work/tmp" NO_AT_BRIDGE=1 --default-signal=HUP \
  "$installer" >"$work/installer.log" 2>&1 &
program=$!
sleep "$seconds"
kill -0 "$program" 2>/dev/null || fail "the installer ended by itself"
kill -HUP "$program"
wait "$program" 2>/dev/null || true
program=""

log="$work/installer.log"
grep -q 'xdg_toplevel@[0-9]*\.set_title("Install")' "$log" || fail "no toplevel titled Install"
grep -q 'set_window_geometry(0, 0, 368, 289)' "$log" || fail "the window is not 368x289"
if [ "$scale" != 1 ]; then
  grep -q "wl_surface@[0-9]*\.set_buffer_scale($scale)" "$log" || fail "the buffers are not of scale $scale"
  grep -q "create_buffer(new id wl_buffer@[0-9]*, [0-9]*, $((368 * scale)), $((289 * scale))," "$log" ||
    fail "no buffer of $((368 * scale))x$((289 * scale)) pixels"
fi
regions=$(grep -c 'wl_region@[0-9]*\.add(' "$log" || true)
[ "$regions" -gt 10 ] || fail "the input region is not the window's shape ($regions rectangles)"
# Frames: buffers handed to the surface (each a new content), spread over the run.
read -r frames span < <(grep 'wl_surface@[0-9]*\.attach(wl_buffer' "$log" |
  awk '{ t = substr($1, 2) + 0; if (n == 0) first = t; last = t; n++ } END { printf "%d %.1f\n", n, (last - first) / 1000 }')
echo "frames presented: $frames in $span s"
[ "$frames" -ge $((seconds * 5)) ] || fail "only $frames frames in $seconds s"
[ -z "$(ls -A "$work/tmp")" ] || fail "left in the temporary folder: $(ls -A "$work/tmp")"
echo "PASS"
