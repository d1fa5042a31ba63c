#!/usr/bin/env bash
# Unpacks Debian's libopenmpt source package into <folder>/libopenmpt (once; an unpacked tree is kept).
# apt must know deb-src entries: scripts/install-deps.sh adds them to the machine's own sources.
set -euo pipefail
dest=${1:?usage: FetchLibopenmpt.sh <folder>}
[ -f "$dest/libopenmpt/libopenmpt/libopenmpt.h" ] && exit 0
mkdir -p "$dest"
work=$(mktemp -d "$dest/fetch.XXXXXX")
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get source -qq libopenmpt >/dev/null 2>&1) || {
  echo "apt-get source libopenmpt failed: run scripts/install-deps.sh (it enables source packages)" >&2
  exit 1
}
tree=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'libopenmpt-*' | head -n 1)
[ -n "$tree" ] && [ -f "$tree/libopenmpt/libopenmpt.h" ] || { echo "no libopenmpt tree in the source package" >&2; exit 1; }
rm -rf "$dest/libopenmpt"
mv "$tree" "$dest/libopenmpt"
