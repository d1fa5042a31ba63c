#!/bin/sh
# Runs a command with DISPLAY set to a private X server that goes away with it: with-xvfb.sh COMMAND [ARGS...]
# XVFB_OPTIONS adds options of the server's own (e.g. "-extension MIT-SHM" for a display that shares no memory).
set -eu
command -v Xvfb >/dev/null || { echo "missing Xvfb (scripts/install-deps.sh installs it)" >&2; exit 1; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/win32window.XXXXXX")
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 ${XVFB_OPTIONS:-} 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$dir"' EXIT INT TERM
i=0
while [ ! -s "$dir/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -s "$dir/display" ] || { cat "$dir/xvfb.log" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY
status=0
"$@" || status=$?
exit $status
