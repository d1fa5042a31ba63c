#!/usr/bin/env bash
# Builds the Linux installer on the GTK 3 backend (build/gtk) and runs what tests it: the end-to-end
# scenarios (window, installation, signals, the window system lost, its needed libraries, a minimal root
# file system, Wayland), the parity frame and the playback library heard through ALSA's file device.
# The first build of the folder compiles libopenmpt from Debian's source package (minutes); the minimal
# root file system is made once into /var/cache/quorl-installer-rootfs (root needed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=build/gtk
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINSTALLER_LINUX_TOOLKIT=gtk \
  -DINSTALLER_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && ctest --output-on-failure --timeout 1200)
