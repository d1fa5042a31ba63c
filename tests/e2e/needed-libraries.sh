#!/usr/bin/env bash
# What ships on Linux asks the machine only for the C library, GTK 3 and the libraries of its stack the
# toolkit calls itself, and the X11 client libraries: the installer and the libraries it carries inside
# itself (read from their build files), each by its dynamic section. Prints the newest C library symbol
# version each needs, which is the oldest C library it runs on.
#
# usage: needed-libraries.sh <file>...
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: needed-libraries.sh <file>..." >&2; exit 2; }

allowed='^(libc|libm|libdl|libpthread|librt)\.so\.[0-9]+$
^ld-linux-x86-64\.so\.2$
^lib(gtk-3|gdk-3|gdk_pixbuf-2\.0|gobject-2\.0|glib-2\.0|gio-2\.0|gmodule-2\.0)\.so\.0$
^lib(cairo|cairo-gobject|pango-1\.0|pangocairo-1\.0)\.so\.[0-9]+$
^lib(X11|Xext|xcb|xcb-shape|xcb-shm|xcb-image)\.so\.[0-9]+$'

failed=0
for file in "$@"; do
  [ -f "$file" ] || { echo "FAIL: no file $file" >&2; failed=1; continue; }
  needed=$(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  [ -n "$needed" ] || { echo "FAIL: $file has no dynamic section entries to read" >&2; failed=1; continue; }
  for library in $needed; do
    if ! grep -qE "$allowed" <<<"$library"; then
      echo "FAIL: $(basename "$file") needs $library" >&2
      failed=1
    fi
  done
  glibc=$(objdump -T "$file" | grep -o 'GLIBC_[0-9][0-9.]*' | sort -u -V | tail -1)
  echo "$(basename "$file"): $(tr '\n' ' ' <<<"$needed")| newest C library symbols: ${glibc:-none}"
done
[ "$failed" = 0 ] || exit 1
echo "PASS"
