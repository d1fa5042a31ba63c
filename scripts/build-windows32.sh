#!/usr/bin/env bash
# Everything that builds for 32-bit Windows, in build/win32. Outside CI: the programs cannot run
# here (no 32-bit code runs on these machines), so this only shows that they keep building. The
# window and its music are the 64-bit build's (-DINSTALLER_WINDOW=ON here adds them).
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build/win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-i686.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINSTALLER_BENCH=OFF -DINSTALLER_WINDOW=OFF "${launcher[@]}" >/dev/null
cmake --build build/win32 -j"$(nproc)" "$@"
