#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test headless through CTest; then the Linux installer as it ships (what it needs from
# the machine, a minimal root file system running it), the Windows cross builds and their tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
source scripts/compiler-cache.sh
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DINSTALLER_SANITIZE=ON -DINSTALLER_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
(cd "$build" && ctest --output-on-failure -j"$(nproc)" --timeout 300)

scripts/test-shipped.sh

scripts/test-windows.sh
