#!/usr/bin/env bash
# How long the release folder's builder takes for each example, started with an empty environment
# (no PATH: no compiler, no cmake, no shell tools are at hand). Prints one line per example, the
# best of three runs; figures, not a test.
#
# usage: bench/mkinstaller-time.sh RELEASE_FOLDER
set -euo pipefail
release=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/mkinstaller-time.XXXXXX")
trap 'rm -rf "$work"' EXIT
for example in "$release"/examples/*/; do
  name=$(basename "$example")
  best=""
  for run in 1 2 3; do
    out="$work/$name-$run"
    started=$(date +%s%N)
    env -i "$release/linux/mkinstaller" -q "$example" "$out" >"$work/log" 2>&1 ||
      { echo "$name: refused: $(cat "$work/log")"; continue 2; }
    ms=$((($(date +%s%N) - started) / 1000000))
    { [ -z "$best" ] || [ "$ms" -lt "$best" ]; } && best=$ms
  done
  size=$(du -sb "$out" | cut -f1)
  printf '%-8s %6d ms  (%d files, %d bytes made)\n' "$name" "$best" "$(ls "$out" | wc -l)" "$size"
done
