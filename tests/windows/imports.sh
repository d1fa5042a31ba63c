#!/usr/bin/env bash
# Every produced .exe and .dll may import Windows system DLLs only, and the extraction library
# exports exactly its five entry points under their plain names.
# Usage: imports.sh OBJDUMP LIBRARY.dll FOLDER...
set -euo pipefail
objdump=$1
library=$2
shift 2

# Lower-case names of DLLs that every Windows installation carries.
system_dlls=" kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll oleaut32.dll comctl32.dll
  comdlg32.dll winmm.dll msvcrt.dll ntdll.dll ws2_32.dll bcrypt.dll shlwapi.dll version.dll uxtheme.dll imm32.dll
  dsound.dll ucrtbase.dll "
# Names at a line's end are followed by a line break, not a space.
system_dlls=${system_dlls//$'\n'/ }

status=0
found=0
while IFS= read -r -d '' file; do
  found=$((found + 1))
  while read -r dll; do
    lower=${dll,,}
    case "$lower" in
      api-ms-win-*.dll) continue ;;
    esac
    if [[ "$system_dlls" != *" $lower "* ]]; then
      echo "FAIL: $file imports $dll, which is not part of Windows"
      status=1
    fi
  done < <("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
done < <(find "$@" -maxdepth 1 -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)
if [ "$found" -eq 0 ]; then
  echo "FAIL: no .exe or .dll in $*"
  status=1
fi

# The export table lists "[ordinal] name" rows after its header line.
exports=$("$objdump" -p "$library" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
          sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' | sort | tr '\n' ' ')
expected="ACEExtract ACEInitDll ACEList ACEReadArchiveData ACETest "
if [ "$exports" != "$expected" ]; then
  echo "FAIL: $library exports '$exports', expected '$expected'"
  status=1
fi
echo "checked $found files"
exit $status
