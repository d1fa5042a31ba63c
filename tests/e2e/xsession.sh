# Shared by the end-to-end scripts: a private X server, the installer in a temporary folder of
# its own, and small helpers around xdotool, xwininfo and ImageMagick. Source it.
#
# The same scripts drive the Windows build: a program that is a Windows executable runs under
# Wine's 64-bit loader, in a Wine prefix of the script's own whose temporary folder is the one
# the script watches.

for tool in Xvfb xdotool xwininfo xdpyinfo import convert; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

# Absolute, as the scripts change their working folder.
e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/installer-e2e.XXXXXX")
xvfb_pid=""
installer_pid=""
status=""

wine_prefix=""
wine_loader=${INSTALLER_WINE_LOADER:-/usr/lib/wine/wine64}
wine_server=${INSTALLER_WINE_SERVER:-/usr/lib/wine/wineserver64}

cleanup() {
  [ -n "$installer_pid" ] && kill "$installer_pid" 2>/dev/null || true
  if [ -n "$wine_prefix" ]; then
    WINEPREFIX="$wine_prefix" wine_server_run -k 2>/dev/null || true
    WINEPREFIX="$wine_prefix" wine_server_run -w 2>/dev/null || true
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  # Wine's server may still be writing the prefix's registry as it goes.
  if [ "${keep_work:-0}" = 1 ]; then echo "kept: $work" >&2; else rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; }; fi
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/installer.log" ] && sed 's/^/  installer: /' "$work/installer.log" >&2
  keep_work=1
  exit 1
}

pass() { echo "PASS"; }

# Xvfb picks a free display itself and tells us which (-displayfd); -noreset keeps it
# alive between clients, -wr makes the root white so see-through parts show.
start_xvfb() {
  Xvfb -displayfd 3 -noreset -wr -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -1 "$work/display")"
  for _ in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "no X server on $DISPLAY"
}

is_windows_program() { [ "$(head -c 2 "$1" 2>/dev/null)" = MZ ]; }

# The Windows name of a path on this machine: Wine's drive Z: is the root.
windows_path() { local path; path=$(realpath -m "$1"); echo "Z:${path//\//\\}"; }

# Wine with the scripts' TMPDIR (the temporary folder watched) left out: Wine keeps files of its own
# there, and a program would not get the prefix's TEMP and TMP.
wine_start() { env -u TMPDIR "$wine_loader" "$@"; }
# The server's socket lives in a folder found through TMPDIR: every call to it leaves TMPDIR out as
# the programs do, or it would not find the server they started (and the server would outlive the script).
wine_server_run() { env -u TMPDIR "$wine_server" "$@"; }

# A Wine prefix of this script's own, made once, with a server that lives until the script ends
# (a program started while a server shuts down fails), its temporary folder $work/tmp and no
# program of Wine's own that would open a window. Wine's programs that start with the session keep
# the X display they found: the private X server must be running first.
wine_session() {
  [ -n "$wine_prefix" ] && return 0
  [ -n "$xvfb_pid" ] || fail "the Wine session needs the X server: start_xvfb first"
  wine_prefix="$work/wine"
  mkdir -p "$work/tmp"
  export WINEPREFIX="$wine_prefix" WINEDEBUG=-all WINEARCH=win64
  export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
  wine_start wineboot.exe --init </dev/null >"$work/wineboot.log" 2>&1 || fail "no Wine prefix: $(cat "$work/wineboot.log")"
  wine_server_run -w
  wine_server_run -p </dev/null >/dev/null 2>&1
  local temp
  temp=$(windows_path "$work/tmp")
  for name in TEMP TMP; do
    wine_start reg.exe add 'HKCU\Environment' /v "$name" /d "$temp" /f </dev/null >/dev/null 2>&1 ||
      fail "the Wine prefix's $name could not be set"
  done
}

# Sets variable $1 to a command that runs program $2: the program itself where it runs natively, a
# script that starts it under Wine where it is a Windows program.
program_command() {
  local program
  program=$(realpath "$2")
  if ! is_windows_program "$program"; then
    printf -v "$1" '%s' "$program"
    return 0
  fi
  wine_session
  mkdir -p "$work/bin"
  local command_file
  command_file="$work/bin/$(basename "$program" .exe)"
  printf '#!/bin/sh\nexec env -u TMPDIR "%s" "%s" "$@"\n' "$wine_loader" "$program" >"$command_file"
  chmod +x "$command_file"
  printf -v "$1" '%s' "$command_file"
}

# Starts the installer from a copy of nothing but itself, with its own temporary folder.
start_installer() {
  mkdir -p "$work/tmp" "$work/runtime"
  chmod 700 "$work/runtime"
  # The program itself is the background job (no shell between), so its id finds its windows.
  local loader=()
  local temp=(TMPDIR="$work/tmp")
  if is_windows_program "$1"; then
    wine_session
    loader=("$wine_loader")
    temp=(-u TMPDIR)  # as wine_start does
  elif [ -n "${E2E_ROOT:-}" ]; then
    # Inside another root file system (rootfs.sh), where the work folder appears at its own path.
    loader=(E2E_WORK="$work" sh "$e2e_dir/in-root.sh" "$E2E_ROOT")
  fi
  env "${temp[@]}" XDG_RUNTIME_DIR="$work/runtime" \
    NO_AT_BRIDGE=1 LSAN_OPTIONS="suppressions=$e2e_dir/lsan.supp:print_suppressions=0" \
    "${loader[@]}" "$@" >"$work/installer.log" 2>&1 &
  installer_pid=$!
  export TMPDIR="$work/tmp"
}

# The installer's window, within 30 s (a Windows program's first start under Wine on a busy
# machine takes some seconds).
installer_window() {
  local id=""
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --pid "$installer_pid" --name '^Install$' 2>/dev/null | head -1 || true)
    [ -n "$id" ] && break
    kill -0 "$installer_pid" 2>/dev/null || fail "the installer ended before showing its window"
    sleep 0.1
  done
  [ -n "$id" ] || fail "no window titled Install"
  echo "$id"
}

window_size() { xwininfo -id "$1" | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w, h}'; }
window_position() { xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}'; }

# The top-level window under a screen point, as the X server decides it (shape included).
window_under() {
  if [ -n "${E2E_X11_PROBE:-}" ]; then
    "$E2E_X11_PROBE" under "$1" "$2"
    return
  fi
  xdotool mousemove "$1" "$2"
  xdotool getmouselocation --shell | awk -F= '/^WINDOW=/ {print $2}'
}

shoot() { import -window root "$1"; }

# Pixels of the screenshot $1 in the installer's window area ($2, $3) of size $4 x $5 (the window
# at ($wx, $wy)) that are not the background blue: one crop instead of a call per pixel.
ink() {
  convert "$1" -crop "$4x$5+$((wx + $2))+$((wy + $3))" +repage -depth 8 txt:- | tail -n +2 | grep -vc '#000029' || true
}

# The colour of one pixel of a screenshot as RRGGBB.
pixel() { convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- | tail -1 | grep -o '#[0-9A-F]\{6\}' | tr -d '#'; }

# Takes screenshots into $1 until pixel ($2, $3) reads $4 (RRGGBB), for up to 5 s.
wait_pixel() {
  for _ in $(seq 25); do
    shoot "$1"
    [ "$(pixel "$1" "$2" "$3")" = "$4" ] && return 0
    sleep 0.2
  done
  return 1
}

# Waits up to 5 s for window $1 to stand at ($2, $3).
wait_position() {
  local x y
  for _ in $(seq 50); do
    read -r x y < <(window_position "$1")
    [ "$x,$y" = "$2,$3" ] && return 0
    sleep 0.1
  done
  return 1
}

# Presses the left button at (x, y), moves by (dx, dy) in steps, releases.
drag() {
  local x=$1 y=$2 dx=$3 dy=$4
  xdotool mousemove "$x" "$y" mousedown 1
  for step in 1 2 3 4; do
    xdotool mousemove $((x + dx * step / 4)) $((y + dy * step / 4))
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 0.2
}

# Waits up to $1 seconds for the installer to end; its exit status lands in $status.
wait_exit() {
  for _ in $(seq $(($1 * 10))); do
    if ! kill -0 "$installer_pid" 2>/dev/null; then
      status=0
      wait "$installer_pid" || status=$?
      installer_pid=""
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Takes screenshots until the folder screen's caption "install to:" shows, for up to 5 s; the
# installer's window is at ($wx, $wy) and screenshots go to $work.
wait_folder_screen() {
  for _ in $(seq 25); do
    shoot "$work/folder.png"
    [ "$(ink "$work/folder.png" 32 52 60 8)" -gt 0 ] && return 0
    sleep 0.2
  done
  return 1
}

# The installer's visible windows, one "id title" a line.
visible_windows() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$installer_pid" --name '' 2>/dev/null || true); do
    echo "$id $(xdotool getwindowname "$id" 2>/dev/null || true)"
  done
}

# The ids of the installer's visible windows titled exactly $1, other than window $2.
windows_titled() { visible_windows | awk -v title="$1" -v skip="$2" '$1 != skip && substr($0, length($1) + 2) == title {print $1}'; }

# The id of the installer's visible window titled $1 other than window $2, within $3 seconds.
wait_window() {
  local id
  for _ in $(seq $(($3 * 10))); do
    id=$(windows_titled "$1" "$2" | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$installer_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
