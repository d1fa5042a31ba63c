#!/usr/bin/env bash
# Interrupts acepack and acetool with SIGINT and SIGTERM at random moments, many times over,
# and checks that no run leaves a temporary file behind: acepack's `.partial` volumes and
# spill file beside the archive, acetool's `.acex.*.part` files in the extraction folder.
# A run that finished before its signal is fine; a later run to the same name sweeps any
# leftovers of one that did not, and that sweep is checked too.
# usage: interrupt-loop.sh ACEPACK ACETOOL LIBRARY [RUNS]
set -uo pipefail
acepack=$1 acetool=$2 library=$3 runs=${4:-50}
# Background jobs of a shell without job control start with SIGINT ignored; with it they
# get the signal like a foreground program would.
set -m
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

# Many small text files and a few incompressible ones: volumes, spill and partial files all
# happen within the run's first tenth of a second or so.
tree=$work/tree
for d in 0 1 2 3 4 5; do
  mkdir -p "$tree/d$d"
  for f in $(seq 0 39); do
    seq $((f * 97 + d)) $((f * 97 + d + (f % 4 + 1) ** 4 * 40)) | sed 's/$/ line of text in a payload/' >"$tree/d$d/f$f.txt"
  done
  head -c $((1024 * 1024)) /dev/urandom >"$tree/d$d/big.bin"
done

leftovers() {  # the temporary files of either tool below $1
  find "$1" \( -name '*.partial' -o -name '.acex.*.part' \) -print
}

# A random delay below $1 milliseconds, as seconds for sleep.
delay() { printf '0.%03d' $((RANDOM % $1)); }

# Runs "$@" in the background and sends it $1 after a random delay below $2 ms.
interrupt() {
  local sig=$1 span=$2
  shift 2
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$(delay "$span")"
  kill -s "$sig" "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

packdir=$work/pack
mkdir -p "$packdir"
for ((run = 0; run < runs; ++run)); do
  sig=INT; ((run % 2)) && sig=TERM
  interrupt "$sig" 600 "$acepack" -q -y -m3 -v 1m "$packdir/a.ace" "$tree"
  left=$(leftovers "$packdir")
  if [[ -n $left ]]; then
    echo "acepack run $run (SIG$sig) left: $left"
    fail=1
    rm -f $left
  fi
done

# Stale volumes of a killed writer (one that could not run its handler) go with the next run.
for name in a.ace.partial a.c00.partial a.c07.partial a.ace.spool.partial; do : >"$packdir/$name"; done
"$acepack" -q -y -m1 "$packdir/a.ace" "$tree/d0" || { echo "acepack failed"; fail=1; }
left=$(leftovers "$packdir")
[[ -z $left ]] || { echo "a complete run kept stale volumes: $left"; fail=1; }

"$acepack" -q -y -m3 "$work/solid.ace" -s "$tree" >/dev/null || { echo "acepack failed"; fail=1; }
"$acepack" -q -y -m3 "$work/plain.ace" "$tree" >/dev/null || { echo "acepack failed"; fail=1; }
for ((run = 0; run < runs; ++run)); do
  sig=INT; ((run % 2)) && sig=TERM
  archive=$work/plain.ace; ((run % 4 >= 2)) && archive=$work/solid.ace
  out=$work/out
  rm -rf "$out"
  interrupt "$sig" 200 "$acetool" -q -y --library "$library" x "$archive" -d "$out"
  [[ -d $out ]] || continue
  left=$(leftovers "$out")
  if [[ -n $left ]]; then
    echo "acetool run $run (SIG$sig, $(basename "$archive")) left: $left"
    fail=1
  fi
done

((fail == 0)) && echo "$runs interrupted runs of each tool left nothing behind"
exit $fail
