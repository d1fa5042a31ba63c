#!/usr/bin/env bash
# Installs what is missing, builds the installer and its demo payload, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DINSTALLER_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
if cmake --build "$build" --target help | grep -q '^demo-payload'; then
  cmake --build "$build" --target demo-payload
fi
cd "$build/bin"
exec ./installer
