#!/usr/bin/env bash
# Makes a ready-to-ship installer from an author folder: every file of the folder is checked,
# the payload is packed into ACE archives by acepack, and the installer is built with the folder's
# content inside. The output folder appears whole or not at all.
#
# usage: scripts/make-installer.sh [--build-dir DIR] [--windows] AUTHOR_FOLDER OUTPUT_FOLDER
#
#   --build-dir DIR  build in DIR (a build folder of this project, configured or not) instead of
#                    build/make-installer; a configured test build reuses what it has built
#   --windows        also make installer.exe with the Windows cross build (build/make-installer-windows)
#
# The folder's layout is described in examples/README.md.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build="$repo/build/make-installer"
windows=0
usage() { echo "usage: $0 [--build-dir DIR] [--windows] AUTHOR_FOLDER OUTPUT_FOLDER" >&2; exit 2; }
refuse() { echo "make-installer: $*" >&2; exit 1; }

while [ $# -gt 0 ]; do
  case $1 in
    --build-dir) [ $# -ge 2 ] || usage; build=$(realpath -m "$2"); shift 2 ;;
    --windows) windows=1; shift ;;
    -h|--help) usage ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ $# -eq 2 ] || usage
[ -d "$1" ] || refuse "$1 is not a folder; name the folder that describes your installer"
author=$(realpath "$1")
output=$(realpath -m "$2")
parent=$(dirname "$output")
[ -d "$parent" ] || refuse "$parent does not exist; create it or choose another output folder"
if [ -e "$output" ] && { [ ! -d "$output" ] || [ -n "$(ls -A "$output")" ]; }; then
  refuse "$output exists and is not an empty folder; choose a new output folder or empty it"
fi
case "$output/" in "$author"/*) refuse "the output folder lies inside the author folder; choose one outside it" ;; esac

# The Windows installer needs a cross build of the window, which this tree may not have yet.
windows_build="$repo/build/make-installer-windows"
windows_toolchain=""
if [ "$windows" = 1 ]; then
  # The product is a 32-bit Windows program; the 64-bit toolchain serves where only it is there.
  for arch in i686 x86_64; do
    [ -z "$windows_toolchain" ] && [ -f "$repo/cmake/toolchains/mingw-w64-$arch.cmake" ] &&
      windows_toolchain="$repo/cmake/toolchains/mingw-w64-$arch.cmake"
  done
  [ -n "$windows_toolchain" ] && grep -q 'INSTALLER_WINDOW' "$repo/CMakeLists.txt" &&
    [ -d "$repo/platform/toolkit/win32" ] ||
    refuse "--windows: this tree cannot build the Windows window yet (no cross toolchain or Windows toolkit); make the Linux installer without --windows"
fi

"$repo/scripts/install-deps.sh"

# Tools first: the checker, acepack and the built-in content the checker falls back on.
if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DINSTALLER_TESTS=OFF -DINSTALLER_BENCH=OFF \
    "${launcher[@]}" >/dev/null
fi
jobs=$(nproc)
cmake --build "$build" -j"$jobs" --target installer_author acepack assets >"$build/make-installer.log" 2>&1 ||
  refuse "the tools did not build; see $build/make-installer.log"

# Every author file is checked before anything of the installer is built.
plan=$("$build/bin/installer_author" check "$repo" "$build/assets" "$author") || exit 1
value() { awk -v key="$1" '$1 == key { sub(/^[^ ]+ /, ""); print; exit }' <<<"$plan"; }
archive=$(value archive)
second=$(value second-archive)
payload=$(value payload)
extra=$(value extra)
volumes=$(value volumes)
volume_size=$(value volume-size)

# Everything is made beside the output folder and renamed into place at the end.
stage=$(mktemp -d "$parent/.$(basename "$output").partial.XXXXXX")
trap 'rm -rf "$stage"' EXIT

acepack="$build/bin/acepack"
if [ -n "$volumes" ]; then
  cmake -DACEPACK="$acepack" -DOUT="$stage" -DSCRATCH="$stage/.search" -DPRIMARY="$archive" -DVOLUMES="$volumes" \
    -DPRIMARY_DIR="$payload" -P "$repo/demo/MakePayload.cmake" >"$stage/.pack.log" 2>&1 ||
    refuse "$(grep -v '^CMake Error' "$stage/.pack.log" | sed -n '/./{p;q}')
  the payload $payload cannot be split into $volumes volumes: change 'volumes' in texts.txt, or give 'volume-size' instead"
else
  "$acepack" -q -m0 -v "$volume_size" "$stage/$archive" "$payload" 2>"$stage/.pack.log" ||
    refuse "$(cat "$stage/.pack.log")
  the payload $payload cannot be packed in volumes of $volume_size bytes: raise 'volume-size' in texts.txt"
  volumes=$(find "$stage" -maxdepth 1 -name "${archive%.ace}.*" | wc -l)
  [ "$volumes" -le 255 ] ||
    refuse "the payload $payload needs $volumes volumes of $volume_size bytes; the installer counts 255 at most: raise 'volume-size' in texts.txt"
fi
if [ -n "$extra" ]; then
  "$acepack" -q "$stage/$second" "$extra" 2>"$stage/.pack.log" ||
    refuse "$(cat "$stage/.pack.log")
  the second payload $extra cannot be packed"
fi
rm -rf "$stage/.search" "$stage/.pack.log"

# The installer with the folder's content.
mkdir -p "$build/author"
printf 'author %s\nvolumes %s\n' "$author" "$volumes" >"$build/author/settings.txt"
cmake --build "$build" -j"$jobs" --target author_installer >>"$build/make-installer.log" 2>&1 ||
  refuse "the installer did not build; see $build/make-installer.log"
cp "$build/bin/author_installer" "$stage/installer"

if [ "$windows" = 1 ]; then
  if [ ! -f "$windows_build/CMakeCache.txt" ]; then
    cmake -S "$repo" -B "$windows_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DINSTALLER_TESTS=OFF -DINSTALLER_BENCH=OFF -DINSTALLER_WINDOW=ON \
      -DINSTALLER_AUTHOR_TOOL="$build/bin/installer_author" >/dev/null
  fi
  mkdir -p "$windows_build/author"
  cp "$build/author/settings.txt" "$windows_build/author/settings.txt"
  cmake --build "$windows_build" -j"$jobs" --target author_installer >>"$build/make-installer.log" 2>&1 ||
    refuse "the Windows installer did not build; see $build/make-installer.log"
  cp "$windows_build/bin/author_installer.exe" "$stage/installer.exe"
fi

[ -d "$output" ] && rmdir "$output"
mv "$stage" "$output"
trap - EXIT
echo "made $output:"
ls -1 "$output" | sed 's/^/  /'
