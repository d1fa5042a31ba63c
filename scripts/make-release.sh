#!/usr/bin/env bash
# Makes the release folder an installer author starts from: mkinstaller, acepack and acetool for
# Linux and Windows, the prebuilt installers (installer, installer.exe), the built-in content the
# checks fall back on, the examples and a README. Installs and builds what is missing.
#
# usage: scripts/make-release.sh [--linux-build DIR] [--windows-build DIR] OUTPUT_FOLDER
#
#   --linux-build DIR    build the Linux part in DIR (default build/release-linux, a Release build)
#   --windows-build DIR  build the Windows part in DIR (default build/release-windows); a configured
#                        Windows build with the window (build/win64 of scripts/test-windows.sh)
#                        saves compiling libopenmpt once more
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
linux_build="$repo/build/release-linux"
windows_build="$repo/build/release-windows"
usage() { echo "usage: $0 [--linux-build DIR] [--windows-build DIR] OUTPUT_FOLDER" >&2; exit 2; }
refuse() { echo "make-release: $*" >&2; exit 1; }
while [ $# -gt 0 ]; do
  case $1 in
    --linux-build) [ $# -ge 2 ] || usage; linux_build=$(realpath -m "$2"); shift 2 ;;
    --windows-build) [ $# -ge 2 ] || usage; windows_build=$(realpath -m "$2"); shift 2 ;;
    -h|--help) usage ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ $# -eq 1 ] || usage
output=$(realpath -m "$1")
parent=$(dirname "$output")
[ -d "$parent" ] || refuse "$parent does not exist; create it or choose another output folder"
if [ -e "$output" ] && { [ ! -d "$output" ] || [ -n "$(ls -A "$output")" ]; }; then
  refuse "$output exists and is not an empty folder; choose a new output folder or empty it"
fi

"$repo/scripts/install-deps.sh"
source "$repo/scripts/compiler-cache.sh"
jobs=$(nproc)
if [ ! -f "$linux_build/CMakeCache.txt" ]; then
  cmake -S "$repo" -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DINSTALLER_TESTS=OFF -DINSTALLER_BENCH=OFF \
    "${launcher[@]}" >/dev/null
fi
if [ ! -f "$windows_build/CMakeCache.txt" ]; then
  cmake -S "$repo" -B "$windows_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchains/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DINSTALLER_WINDOW=ON -DINSTALLER_TESTS=OFF -DINSTALLER_BENCH=OFF "${launcher[@]}" >/dev/null
fi
for b in "$linux_build" "$windows_build"; do
  echo "building the release folder's part in $b"
  cmake --build "$b" -j"$jobs" --target release-tree >"$b/make-release.log" 2>&1 ||
    refuse "the build in $b failed; see $b/make-release.log"
done

stage=$(mktemp -d "$parent/.$(basename "$output").partial.XXXXXX")
trap 'rm -rf "$stage"' EXIT
cp -R "$linux_build/release/linux" "$linux_build/release/builtin" "$linux_build/release/examples" "$stage/"
cp -R "$windows_build/release/windows" "$stage/"
# Symbols are of no use to an author; the Windows part is linked without them already.
strip "$stage"/linux/mkinstaller "$stage"/linux/acepack "$stage"/linux/acetool "$stage"/linux/installer \
  "$stage"/linux/*.so 2>/dev/null || true
cp "$repo/tools/mkinstaller/README-release.md" "$stage/README.md"
# The prebuilt installers must still be accepted after stripping: the builder checks them as it would.
"$stage/linux/mkinstaller" -q --release "$stage" "$stage/examples/small" "$stage/.check" >/dev/null ||
  refuse "the release folder's own builder refuses its installers"
rm -rf "$stage/.check"
chmod 755 "$stage"
[ -d "$output" ] && rmdir "$output"
mv "$stage" "$output"
trap - EXIT
echo "made $output:"
(cd "$output" && find . -type f ! -path './examples/*' -printf '  %-28P %10s bytes\n' | sort)
