#!/usr/bin/env bash
# The same author folder makes the same bytes with the Linux builder and with the Windows one
# (under Wine), both writing into the same prebuilt installers: every example, file for file. Then
# the files are touched to another time and the folder is built again: the archives follow the
# files' own times (read as UTC on both), so both builders still agree.
#
# usage: builder-parity.sh <repository> <Linux build folder> <Windows build folder>
set -euo pipefail

repo=$(realpath "$1")
linux_build=$(realpath "$2")
windows_build=$(realpath "$3")
source "$(dirname "$0")/xsession.sh"

for b in "$linux_build" "$windows_build"; do
  cmake --build "$b" --target release-tree >"$work/build.log" 2>&1 || fail "no release folder in $b: $(cat "$work/build.log")"
done
# One release folder with both systems' parts: both builders write into the same prebuilt installers.
release="$work/release"
mkdir -p "$release"
cp -R "$linux_build/release/linux" "$linux_build/release/builtin" "$linux_build/release/examples" "$release/"
cp -R "$windows_build/release/windows" "$release/"
start_xvfb  # Wine's session keeps the X server it finds first
program_command windows_builder "$release/windows/mkinstaller.exe"

compare() {
  local author=$1 name=$2
  "$release/linux/mkinstaller" -q "$author" "$work/$name-linux" >"$work/$name-linux.log" 2>&1 ||
    fail "the Linux builder refused $author: $(cat "$work/$name-linux.log")"
  "$windows_builder" -q "$(windows_path "$author")" "$(windows_path "$work/$name-windows")" >"$work/$name-windows.log" 2>&1 ||
    fail "the Windows builder refused $author: $(cat "$work/$name-windows.log")"
  diff -r "$work/$name-linux" "$work/$name-windows" >"$work/$name.diff" 2>&1 ||
    fail "$name: the builders differ: $(cat "$work/$name.diff")"
  [ -f "$work/$name-linux/installer" ] && [ -f "$work/$name-linux/installer.exe" ] ||
    fail "$name: not both installers made: $(ls "$work/$name-linux")"
  echo "$name: $(ls "$work/$name-linux" | wc -l) files alike"
}

compare "$repo/examples/small" small
compare "$repo/examples/demo" demo
cp -R "$repo/examples/small" "$work/touched"
find "$work/touched" -exec touch -d '2031-07-04 23:59:58 UTC' {} +
compare "$work/touched" touched
cmp -s "$work/small-linux/tinytools.ace" "$work/touched-linux/tinytools.ace" &&
  fail "the archive does not follow its files' times"
pass
