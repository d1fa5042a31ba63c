#!/usr/bin/env bash
# acepack's best level beside xz -6 on the same input: time and size of each, and acepack's
# -m3 and -m4 for reference. The input is a folder (default: a tree of system headers and
# shared libraries gathered into a temporary folder, MEGABYTES in size).
# usage: m5-vs-xz.sh ACEPACK [FOLDER | MEGABYTES]
set -euo pipefail
acepack=$1
arg=${2:-40}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [[ -d $arg ]]; then
  input=$arg
else
  # Headers (many small text files) and shared libraries (larger binary ones), about half each.
  input=$work/input
  mkdir -p "$input/include" "$input/lib"
  budget=$((arg * 1024 * 1024 / 2))
  copy() {  # copies files listed on stdin into $1 until $budget bytes
    local dest=$1 used=0 f size
    while IFS= read -r f; do
      ((used >= budget * 98 / 100)) && break
      size=$(stat -Lc %s "$f" 2>/dev/null) || continue
      ((used + size > budget)) && continue
      mkdir -p "$dest/$(dirname "$f")"
      cp -L "$f" "$dest/$f" 2>/dev/null || continue
      used=$((used + size))
    done
  }
  # The listing is cut short once the budget is full (a broken pipe, not a failure).
  (cd / && find usr/include -type f 2>/dev/null | sort) | (cd / && copy "$input/include") || true
  (cd / && find usr/lib -maxdepth 2 -name '*.so*' -type f -size -8M 2>/dev/null | sort) | (cd / && copy "$input/lib") || true
  if [[ -z $(find "$input" -type f -print -quit) ]]; then
    # No system files: generated text and binary-like data.
    for k in $(seq 1 400); do seq $k $((k * 50)) | sed 's/$/ int value = compute(value);/' >"$input/include/f$k.h"; done
    head -c $((budget)) /dev/urandom | od -An -tx1 | head -c $((budget)) >"$input/lib/blob.bin"
  fi
fi
tar cf "$work/input.tar" -C "$input" .
size=$(stat -c %s "$work/input.tar")
printf 'input: %s, %d files, %s MB\n' "$input" "$(find "$input" -type f | wc -l)" "$(awk -v s="$size" 'BEGIN { printf "%.1f", s / 1e6 }')"
# Wall time, and the processor time (user + system) that tells more on a busy machine.
printf '%-18s %9s %9s %12s %8s\n' "" wall cpu bytes ratio

measure() {  # label, output file, command...
  local label=$1 out=$2 times
  shift 2
  times=$( { TIMEFORMAT='%R %U %S'; time "$@" >/dev/null 2>&1; } 2>&1 )
  awk -v l="$label" -v t="$times" -v b="$(stat -c %s "$out")" -v s="$size" 'BEGIN {
    split(t, f, " "); printf "%-18s %8.2fs %8.2fs %12d %7.2f%%\n", l, f[1], f[2] + f[3], b, 100 * b / s }'
}
if command -v xz >/dev/null; then
  measure "xz -6" "$work/input.tar.xz" xz -6 -k -T1 "$work/input.tar"
fi
measure "acepack -m5 -s" "$work/m5.ace" "$acepack" -q -y -m5 -s "$work/m5.ace" "$input"
measure "acepack -m4 -s" "$work/m4.ace" "$acepack" -q -y -m4 -s "$work/m4.ace" "$input"
measure "acepack -m3 -s" "$work/m3s.ace" "$acepack" -q -y -m3 -s "$work/m3s.ace" "$input"
measure "acepack -m3" "$work/m3.ace" "$acepack" -q -y -m3 "$work/m3.ace" "$input"
