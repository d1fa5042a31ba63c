#!/bin/sh
# Runs a Windows program headless under Wine's 64-bit loader: wine-run.sh PREFIX PROGRAM [ARGS...]
# The `wine` wrapper would pick the 32-bit loader, which these machines cannot execute, so the
# 64-bit loader is called directly; a 32-bit program is refused with a message instead of a hang.
set -eu
prefix=$1
shift
program=$1

loader=${INSTALLER_WINE_LOADER:-/usr/lib/wine/wine64}
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
# No runtime downloads, no desktop menu entries: the tests need neither.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64

# The PE header's machine field tells 32-bit from 64-bit programs.
pe_offset=$(od -An -tu4 -j60 -N4 "$program" 2>/dev/null | tr -d ' ') || pe_offset=
if [ -n "$pe_offset" ]; then
  machine=$(od -An -tx2 -j$((pe_offset + 4)) -N2 "$program" | tr -d ' ')
  if [ "$machine" = "014c" ]; then
    echo "wine-run: $program is a 32-bit program; this machine cannot run 32-bit code" >&2
    exit 77
  fi
fi

# The first start creates the prefix; parallel tests wait for one another instead of racing.
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$(dirname "$prefix")"
  flock "$prefix.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || "$0" wineboot.exe --init >/dev/null 2>&1' "$loader"
fi
exec "$loader" "$@"
