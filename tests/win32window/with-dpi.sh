#!/bin/sh
# Runs a Windows program under Wine on a screen of that many dots per inch, in a prefix of its own, since the
# setting holds for every program of a prefix: with-dpi.sh DPI PREFIX WINE-RUN PROGRAM [ARGS...]
# WINE-RUN is cmake/windows/wine-run.sh, which makes the prefix the first time. The prefix's server goes when
# the program is done: its desktop would keep the X server it found, which goes too (with-xvfb.sh).
set -eu
dpi=$1 prefix=$2 run=$3
shift 3
server=${INSTALLER_WINE_SERVER:-/usr/lib/wine/wineserver64}
# A server left by a run that was cut short would hold the X server of that run.
WINEPREFIX=$prefix "$server" -k 2>/dev/null || true
WINEPREFIX=$prefix "$server" -w 2>/dev/null || true
# Wine reads the DPI from the user's desktop settings, the machine's font settings standing in for it.
for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
  "$run" "$prefix" reg.exe add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
done
status=0
"$run" "$prefix" "$@" || status=$?
WINEPREFIX=$prefix "$server" -k 2>/dev/null || true
WINEPREFIX=$prefix "$server" -w 2>/dev/null || true
exit $status
