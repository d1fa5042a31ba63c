#!/usr/bin/env bash
# Makes installer.exe (one self-contained 64-bit Windows program) and the demo payload beside it.
# usage: scripts/build-windows-installer.sh [--openmpt-from DIR] OUTPUT_FOLDER
#   --openmpt-from DIR  reuse the libopenmpt compiled by the Windows build folder DIR (one configured
#                       with INSTALLER_WINDOW=ON) instead of compiling it again, which takes some minutes
# The cross build lives in build/windows-installer, the native acepack that packs the payload in
# build/windows-installer-tools; both are reused by the next run.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
usage() { echo "usage: $0 [--openmpt-from DIR] OUTPUT_FOLDER" >&2; exit 2; }
openmpt_from=""
while [ $# -gt 0 ]; do
  case "$1" in
    --openmpt-from) [ $# -ge 2 ] || usage; openmpt_from=$(realpath -m "$2"); shift 2 ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ $# -eq 1 ] || usage
output=$(realpath -m "$1")
if [ -e "$output" ] && [ -n "$(ls -A "$output" 2>/dev/null || echo file)" ]; then
  echo "$output exists and is not an empty folder" >&2
  exit 1
fi

"$repo/scripts/install-deps.sh"

source "$repo/scripts/compiler-cache.sh"
jobs=$(nproc)
windows="$repo/build/windows-installer"
tools="$repo/build/windows-installer-tools"

# The payload is the same bytes on every platform: the native acepack writes it.
if [ ! -f "$tools/CMakeCache.txt" ]; then
  cmake -S "$repo" -B "$tools" -G Ninja -DCMAKE_BUILD_TYPE=Release -DINSTALLER_TESTS=OFF -DINSTALLER_BENCH=OFF \
    -DINSTALLER_WINDOW=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$tools" -j"$jobs" --target acepack >"$tools/build.log" 2>&1 ||
  { echo "acepack did not build; see $tools/build.log" >&2; exit 1; }

openmpt=()
[ -n "$openmpt_from" ] && openmpt=(-DMODPLAY_OPENMPT_FROM="$openmpt_from")
if [ ! -f "$windows/CMakeCache.txt" ] || [ -n "$openmpt_from" ]; then
  cmake -S "$repo" -B "$windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchains/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DINSTALLER_TESTS=OFF -DINSTALLER_BENCH=OFF -DINSTALLER_WINDOW=ON \
    "${openmpt[@]}" "${launcher[@]}" >/dev/null
fi
echo "building installer.exe (a first build without --openmpt-from compiles libopenmpt: 5 to 10 minutes on 2 cores)"
cmake --build "$windows" -j"$jobs" --target installer >"$windows/build.log" 2>&1 ||
  { echo "installer.exe did not build; see $windows/build.log" >&2; exit 1; }

# The archive names and volume count come from the demo build's own settings, as on Linux.
args=$(sed -n 's/^DEMO_PAYLOAD_ARGS:INTERNAL=//p' "$windows/CMakeCache.txt")
script=$(sed -n 's/^DEMO_PAYLOAD_SCRIPT:INTERNAL=//p' "$windows/CMakeCache.txt")
[ -n "$args" ] && [ -n "$script" ] || { echo "$windows has no demo payload settings" >&2; exit 1; }
IFS=';' read -r -a payload_args <<<"$args"

mkdir -p "$(dirname "$output")"
stage=$(mktemp -d "$(dirname "$output")/.$(basename "$output").partial.XXXXXX")
trap 'rm -rf "$stage"' EXIT
cmake -DACEPACK="$tools/bin/acepack" -DOUT="$stage" -DSCRATCH="$stage/.search" "${payload_args[@]}" \
  -P "$script" >"$stage/.pack.log" 2>&1 || { cat "$stage/.pack.log" >&2; exit 1; }
rm -rf "$stage/.search" "$stage/.pack.log"
x86_64-w64-mingw32-strip -o "$stage/installer.exe" "$windows/bin/installer.exe"

[ -d "$output" ] && rmdir "$output"
mv "$stage" "$output"
trap - EXIT
echo "made $output:"
ls -l "$output" | sed 1d | awk '{ printf "  %-24s %10d bytes\n", $NF, $5 }'
