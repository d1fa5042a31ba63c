#!/usr/bin/env bash
# The installer on a machine with nothing installed but the GTK 3 runtime and one font package: a minimal
# Debian root file system (mmdebstrap's minbase variant plus libgtk-3-0 and fonts-dejavu-core), made once and
# kept in a cache folder outside the clone, runs the built installer against the host's Xvfb. There the
# window scenarios (the shaped 368x289 window titled Install) and the installation of the demo payload (byte
# for byte, the completion box) must pass as on the build machine.
#
# usage: rootfs.sh <installer> <acepack> <cmake> <MakePayload.cmake> -DPRIMARY=... (as install.sh)
# INSTALLER_ROOTFS_CACHE names the cache folder (default /var/cache/quorl-installer-rootfs). Needs root.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${INSTALLER_ROOTFS_CACHE:-/var/cache/quorl-installer-rootfs}
root="$cache/bookworm"
[ "$(id -u)" = 0 ] || { echo "rootfs.sh needs root (mmdebstrap, chroot, mounts)" >&2; exit 1; }
for tool in mmdebstrap unshare chroot; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

if [ ! -x "$root/bin/sh" ] || [ ! -f "$root/.complete" ]; then
  rm -rf "$root"
  mkdir -p "$cache"
  # From the machine's own package sources, as its apt sees them.
  sources=$(mktemp)
  trap 'rm -f "$sources"' EXIT
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    grep -v '^#' /etc/apt/sources.list.d/debian.sources | sed -E 's/^Types:.*/Types: deb/' >"$sources"
  else
    grep -E '^deb ' /etc/apt/sources.list >"$sources"
  fi
  mmdebstrap --quiet --variant=minbase --include=libgtk-3-0,fonts-dejavu-core bookworm "$root" - <"$sources" ||
    { rm -rf "$root"; echo "FAIL: the root file system could not be made" >&2; exit 1; }
  touch "$root/.complete"
fi

export E2E_ROOT="$root"
bash "$here/window.sh" "$1"
bash "$here/install.sh" "$@"
