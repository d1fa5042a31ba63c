#!/usr/bin/env bash
# The Linux installer as it ships (Release, libopenmpt and the C++ runtime inside, in build/shipped): what it
# needs from the machine it runs on (readelf), and a run in a minimal root file system that holds nothing but
# the GTK 3 runtime and one font package, made once into /var/cache/quorl-installer-rootfs (root needed).
# The first build of the folder compiles libopenmpt from Debian's source package (minutes).
# --libraries-only checks the needed libraries alone (seconds; no root needed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
source scripts/compiler-cache.sh
build=build/shipped
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DINSTALLER_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target installer acepack e2e_x11_probe
tests='^e2e\.(needed_libraries|rootfs)$'
[ "${1:-}" = --libraries-only ] && tests='^e2e\.needed_libraries$'
(cd "$build" && ctest --output-on-failure --timeout 1200 -R "$tests")
