#!/usr/bin/env bash
# From the source tree: builds the Linux part of a release folder in build/make-installer (once)
# and runs its mkinstaller. An author with a release folder (scripts/make-release.sh) runs that
# folder's mkinstaller directly, without building anything; installer.exe comes from there too.
#
# usage: scripts/make-installer.sh AUTHOR_FOLDER OUTPUT_FOLDER
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build="$repo/build/make-installer"
[ $# -eq 2 ] || { echo "usage: $0 AUTHOR_FOLDER OUTPUT_FOLDER" >&2; exit 2; }

"$repo/scripts/install-deps.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
  source "$repo/scripts/compiler-cache.sh"
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DINSTALLER_TESTS=OFF -DINSTALLER_BENCH=OFF \
    "${launcher[@]}" >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target release-tree >"$build/make-installer.log" 2>&1 ||
  { echo "make-installer: the builder did not build; see $build/make-installer.log" >&2; exit 1; }
exec "$build/release/linux/mkinstaller" "$1" "$2"
