#!/usr/bin/env bash
# Installing without a window: a table of runs, each a fresh copy of the installer beside its
# archives, checked for the exit status, what standard error says (one line per error) and what
# the target folder holds afterwards. The rows that need a small or read-only file system mount
# a tmpfs (root). A Windows installer.exe runs under Wine with the Windows forms of the options
# (/S /D=FOLDER): a good payload, a bad option with the log checked.
#
# usage: unattended.sh <installer> <acepack> -DPRIMARY=... -DSECOND=...
set -euo pipefail

installer=$(realpath "$1")
acepack_program=$2
shift 2
for arg in "$@"; do
  case $arg in
    -DPRIMARY=*) primary=${arg#-DPRIMARY=} ;;
    -DSECOND=*) second=${arg#-DSECOND=} ;;
  esac
done
source "$(dirname "$0")/xsession.sh"

mounts=()
unmount_all() {
  local m
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || true; done
}
trap 'unmount_all; cleanup' EXIT

windows=0
if is_windows_program "$installer"; then
  windows=1
  start_xvfb  # Wine's session keeps the X server it found, though nothing here opens a window
fi
program_command acepack "$acepack_program"
program=$(basename "$installer")

# The payload: a file over several volumes, small files in a folder, and a second archive.
payload="$work/payload"
mkdir -p "$payload/primary/docs" "$payload/second"
head -c $((600 * 1024)) /dev/urandom >"$payload/primary/big.bin"
for k in 1 2 3; do echo "document $k" >"$payload/primary/docs/doc$k.txt"; done
echo "from the second archive" >"$payload/second/extra.txt"
packed="$work/packed"
mkdir -p "$packed"
"$acepack" -q -m0 -v 256k "$packed/$primary" "$payload/primary" ||
  fail "acepack failed on the primary archive"
"$acepack" -q "$packed/$second" "$payload/second" || fail "acepack failed on the second archive"
expected="$work/expected"
mkdir -p "$expected"
cp -R "$payload/primary/." "$payload/second/." "$expected/"
stem=${primary%.ace}
[ -f "$packed/$stem.c01" ] || fail "the primary archive has fewer than three volumes: $(ls "$packed")"

# A fresh folder with the installer and the archives: its path in $app.
fresh_app() {
  app=$(mktemp -d "$work/app.XXXXXX")
  cp "$installer" "$app/$program"
  cp "$packed"/* "$app/"
}

# Runs the installer of $app with the arguments given, without a display (it needs none);
# sets $status, $errors (standard error) and $error_lines.
run() {
  status=0
  if [ "$windows" = 1 ]; then
    wine_start "$app/$program" "$@" </dev/null >"$work/out.txt" 2>"$work/err.txt" || status=$?
  else
    env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR="$work/tmp" \
      LSAN_OPTIONS="suppressions=$e2e_dir/lsan.supp:print_suppressions=0" "$app/$program" "$@" </dev/null \
      >"$work/out.txt" 2>"$work/err.txt" || status=$?
  fi
  errors=$(cat "$work/err.txt")
  error_lines=$(grep -c . "$work/err.txt" || true)
}

expect_status() { [ "$status" = "$1" ] || fail "$row: exit status $status, expected $1; stderr: $errors"; }
expect_errors() {
  [ "$error_lines" = "$1" ] || fail "$row: $error_lines lines on standard error, expected $1: $errors"
  [ -z "${2:-}" ] || grep -q -- "$2" "$work/err.txt" || fail "$row: standard error does not say '$2': $errors"
}
# No file at all under folder $1 (it may be missing).
expect_nothing_in() {
  [ ! -e "$1" ] || [ -z "$(find "$1" -mindepth 1 -type f)" ] || fail "$row: written anyway: $(find "$1" -type f)"
}
expect_tree() { diff -r "$expected" "$1" >"$work/diff.txt" 2>&1 || fail "$row: the installed tree differs: $(cat "$work/diff.txt")"; }
expect_no_temporary_file() {
  [ -z "$(ls -A "$work/tmp")" ] || fail "$row: left in the temporary folder: $(ls -A "$work/tmp")"
  [ -z "$(find "$1" -name '*.part' 2>/dev/null)" ] || fail "$row: a partial file is left: $(find "$1" -name '*.part')"
}

mkdir -p "$work/tmp"

if [ "$windows" = 1 ]; then
  row="/S /D= with a good payload"
  fresh_app
  target="$work/program files/quorl game"
  run /S "/D=$(windows_path "$target")"
  expect_status 0
  expect_tree "$target"

  row="a bad option, its log"
  fresh_app
  run --log "$(windows_path "$work/bad.log")" /S /X
  expect_status 2
  grep -q "unknown option: /X" "$work/bad.log" || fail "$row: the log does not name the option: $(cat "$work/bad.log")"

  row="/S without /D=, its log"
  run /S --log "$(windows_path "$work/nod.log")"
  expect_status 2
  grep -q "/S needs /D=" "$work/nod.log" || fail "$row: the log says: $(cat "$work/nod.log")"

  # Names outside every 8-bit code page: the C runtime's arguments would have lost them.
  row="--target with the log, both named in Cyrillic and Greek"
  fresh_app
  LC_ALL=C.UTF-8 run --target "$(windows_path "$work/цель ω")" --log "$(windows_path "$work/журнал ω.log")"
  expect_status 0
  expect_tree "$work/цель ω"
  grep -q "complete: 5 files written, 0 failed" "$work/журнал ω.log" ||
    fail "$row: the log says: $(cat "$work/журнал ω.log" 2>&1)"
  pass
  exit 0
fi

# --- Linux: the whole table. --------------------------------------------------------------------

row="a good payload, into a folder made for it, with a log"
fresh_app
target="$work/new/deeper/target"
run --target "$target" --log "$work/good.log"
expect_status 0
expect_errors 0
expect_tree "$target"
expect_no_temporary_file "$target"
for line in "archive $app/$primary" "volume $app/$stem.c01" "written big.bin" "written docs\\\\doc2.txt" \
  "written extra.txt" "complete: 5 files written, 0 failed, in"; do
  grep -q -- "$line" "$work/good.log" || fail "$row: the log lacks '$line': $(cat "$work/good.log")"
done

row="again over the installed files: they are replaced"
echo "changed" >"$target/docs/doc1.txt"
run --target "$target"
expect_status 0
expect_errors 0
expect_tree "$target"

row="the help"
run --help
expect_status 0
expect_errors 0
grep -q -- "--target FOLDER" "$work/out.txt" || fail "$row: no usage on standard output"

for bad in "--bogus" "--target" "--target=" "/S /D=$work/x" "--target $work/a --target $work/b" "stray"; do
  row="bad options: $bad"
  # shellcheck disable=SC2086  # the row is words
  run $bad
  expect_status 2
  expect_errors 1 "installer: "
  expect_nothing_in "$work/a"
  expect_nothing_in "$work/x"
done

row="a log that cannot be written"
run --target "$work/never" --log "$work/no/such/folder/log.txt"
expect_status 2
expect_errors 1 "log"
[ ! -e "$work/never" ] || fail "$row: the target was made"

row="a missing volume"
fresh_app
rm "$app/$stem.c01"
run --target "$work/missing"
expect_status 2
expect_errors 1 "$stem.c01"
expect_nothing_in "$work/missing"
[ ! -e "$work/missing" ] || fail "$row: the target folder made for the run stayed"

row="a truncated volume"
fresh_app
truncate -s 100000 "$app/$stem.c00"
run --target "$work/truncated"
expect_status 2
expect_errors 1 "$stem.c00"
expect_nothing_in "$work/truncated"

row="a missing archive"
fresh_app
rm "$app/$stem".*
run --target "$work/none"
expect_status 2
expect_errors 1 "$primary"
expect_nothing_in "$work/none"

row="a corrupt entry"
fresh_app
# Stored data: a changed byte inside big.bin's first volume spoils that entry alone.
printf '\xA5\x5A\xA5\x5A' | dd of="$app/$primary" bs=1 seek=20000 conv=notrunc status=none
run --target "$work/corrupt" --log "$work/corrupt.log"
expect_status 1
expect_errors 1 "big.bin"
[ ! -e "$work/corrupt/big.bin" ] || fail "$row: the damaged entry was written"
cmp -s "$work/corrupt/docs/doc3.txt" "$expected/docs/doc3.txt" || fail "$row: the entries after it are missing"
cmp -s "$work/corrupt/extra.txt" "$expected/extra.txt" || fail "$row: the second archive was not installed"
grep -q "failed big.bin: damaged data" "$work/corrupt.log" || fail "$row: the log says: $(cat "$work/corrupt.log")"
grep -q "incomplete: 4 files written, 1 failed" "$work/corrupt.log" || fail "$row: the log says: $(cat "$work/corrupt.log")"

if [ "$(id -u)" != 0 ]; then
  echo "SKIP: the rows on small and read-only file systems mount a tmpfs (root)" >&2
  pass
  exit 0
fi

# A tmpfs at $1 of size $2, read-only with $3 = ro.
mount_tmpfs() {
  mkdir -p "$1"
  mount -t tmpfs -o "size=$2${3:+,$3}" tmpfs "$1" || fail "cannot mount a tmpfs at $1"
  mounts+=("$1")
}

row="a read-only target"
mount_tmpfs "$work/ro" 1m
mkdir "$work/ro/target"
mount -o remount,ro "$work/ro" || fail "cannot remount $work/ro read-only"
fresh_app
run --target "$work/ro/target"
expect_status 2
expect_errors 1 "read-only"

row="a target on a small file system"
mount_tmpfs "$work/small" 512k
fresh_app
run --target "$work/small/target" --log "$work/small.log"
expect_status 2
expect_errors 1 "needs .* free"
grep -Eq "needs [0-9.]+ KiB \([0-9]+ bytes\), the drive has [0-9.]+ KiB \([0-9]+ bytes\) free" "$work/err.txt" ||
  fail "$row: both figures are not named: $errors"
[ -z "$(find "$work/small" -mindepth 1)" ] || fail "$row: written anyway: $(find "$work/small")"

row="a small file system that holds the files already: only their growth counts"
# Six files of 100 KiB replace six of the same size on a file system with room for two more: the
# whole payload would not fit beside them, their growth (none) and one replacement in turn do.
same="$work/same"
mkdir -p "$same"
for k in 1 2 3 4 5 6; do head -c $((100 * 1024)) /dev/urandom >"$same/part$k.bin"; done
mount_tmpfs "$work/snug" 820k
mkdir -p "$work/snug/target"
for k in 1 2 3 4 5 6; do head -c $((100 * 1024)) /dev/zero >"$work/snug/target/part$k.bin"; done
fresh_app
rm "$app"/*.ace "$app"/*.c[0-9][0-9]
"$acepack" -q -m0 "$app/$primary" "$same" || fail "acepack failed on the replacing payload"
run --target "$work/snug/target"
expect_status 0
expect_errors 0
diff -r "$same" "$work/snug/target" >/dev/null || fail "$row: the files were not replaced"

row="interrupted while writing"
big="$work/bigpayload"
mkdir -p "$big"
head -c $((160 * 1024 * 1024)) /dev/urandom >"$big/huge.bin"
fresh_app
rm "$app"/*.ace "$app"/*.c[0-9][0-9]
"$acepack" -q -m0 -v 40m "$app/$primary" "$big" || fail "acepack failed on the big payload"
interrupted=0
for delay in 0 0.2 0.4; do
  rm -rf "$work/interrupted" "$work/int.log"
  env -u DISPLAY TMPDIR="$work/tmp" LSAN_OPTIONS="suppressions=$e2e_dir/lsan.supp:print_suppressions=0" \
    "$app/$program" --target "$work/interrupted" --log "$work/int.log" \
    </dev/null >/dev/null 2>"$work/err.txt" &
  pid=$!
  # From the moment the run has started: before its first line a signal ends the program as usual.
  for _ in $(seq 100); do
    grep -q "installing into" "$work/int.log" 2>/dev/null && break
    sleep 0.05
  done
  sleep "$delay"
  kill -TERM "$pid" 2>/dev/null || true
  status=0
  wait "$pid" || status=$?
  # A run that finished before the signal came is a pass of the first row, not of this one.
  grep -q " complete: " "$work/int.log" 2>/dev/null && continue
  interrupted=$((interrupted + 1))
  expect_status 2
  grep -q "aborted by a signal" "$work/int.log" || fail "$row: the log does not end with the abort: $(cat "$work/int.log")"
  expect_no_temporary_file "$work/interrupted"
  if [ -e "$work/interrupted/huge.bin" ]; then
    cmp -s "$work/interrupted/huge.bin" "$big/huge.bin" || fail "$row: a cut file was left"
  fi
done
[ "$interrupted" -gt 0 ] || fail "$row: every run ended before the signal came"

pass
