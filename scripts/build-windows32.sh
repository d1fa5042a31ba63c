#!/usr/bin/env bash
# What ships for 32-bit Windows, in build/win32: the installer with its window and music, the
# libraries and the tools. The programs cannot run here (no 32-bit code runs on these machines), so
# this shows that they build and that they import Windows system DLLs only; the test suites, which
# could not run either, are left out (the 64-bit build runs them). Extra arguments name the targets
# to build (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/compiler-cache.sh
cmake -S . -B build/win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-i686.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINSTALLER_BENCH=OFF -DINSTALLER_TESTS=OFF -DINSTALLER_WINDOW=ON "${launcher[@]}" >/dev/null
cmake --build build/win32 -j"$(nproc)" "$@"
if [ $# -eq 0 ]; then
  bash tests/windows/imports.sh i686-w64-mingw32-objdump build/win32/lib/unace.dll build/win32/bin build/win32/lib
fi
