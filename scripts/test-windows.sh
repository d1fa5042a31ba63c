#!/usr/bin/env bash
# The Windows part of the test command: cross builds with Debian's mingw-w64, the 64-bit tests
# under Wine's 64-bit loader, and the 32-bit build of what ships (built and checked, not run:
# these machines execute no 32-bit code). The 64-bit build is the whole product: installer.exe with
# the window, its music (the playback library, libopenmpt compiled from Debian's source package the
# first time: some minutes) and the extraction library, the toolkit's own tests and the end-to-end
# scenarios on private X servers. Then what ships for 32-bit Windows is built and its imports
# checked. Expects scripts/install-deps.sh to have run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
source scripts/compiler-cache.sh

cmake -S . -B build/win64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINSTALLER_WINDOW=ON -DINSTALLER_TESTS=ON -DINSTALLER_BENCH=OFF \
  "${launcher[@]}" >/dev/null
cmake --build build/win64 -j"$jobs"

# What ships for 32-bit Windows, built and checked, not run.
scripts/build-windows32.sh

cd build/win64
# One server for the whole run: a program starting while the previous one's server shuts down fails at once.
export WINEPREFIX="$PWD/wine-prefix"
mkdir -p "$WINEPREFIX"
# The prefix is made first (its server goes when that is done).
bash ../../cmake/windows/wine-run.sh "$WINEPREFIX" cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
/usr/lib/wine/wineserver64 -w || true
trap '/usr/lib/wine/wineserver64 -k || true' EXIT
# The server and the services Wine starts with the first program outlive every test, so they
# must not hold the pipe of whichever test runner happened to start them: they start here, on no
# terminal and no pipe, before any test runs. Among them is Wine's desktop, which keeps the X
# server it found for the whole run and without one makes every later window fail: the run gets
# an X server of its own that lasts as long as the desktop (each test still shows its windows on
# its own private one).
# Wine on a busy machine now and then fails to start a program. ctest first lists each test
# program's tests by starting it, and one failed start there stops the whole run before any test:
# the listing is tried up to three times. A failing test gets one more run, and fails the command
# only if it fails again.
../../tests/win32window/with-xvfb.sh bash -c '
  /usr/lib/wine/wineserver64 -p </dev/null >/dev/null 2>&1 || true
  WINEDEBUG=-all /usr/lib/wine/wine64 cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
  for attempt in 1 2 3; do
    ctest -N >/dev/null 2>&1 && break
  done
  ctest --output-on-failure -j"$1" --timeout 300 --repeat until-pass:2' run-tests "$jobs"
cd ../..

# The builder on Windows: installer.exe made by mkinstaller.exe from examples/small, signed, shown
# and installed; and the Linux and Windows builders making the same bytes. Both need the Linux
# build of scripts/test.sh beside this one (its builder, and its page layout for the screen).
if [ -x build/test/bin/installer_author ]; then
  bash tests/e2e/author.sh . build/test build/win64
  bash tests/e2e/builder-parity.sh . build/test build/win64
else
  echo "skipped: the Windows builder's scenarios (no Linux build in build/test; scripts/test.sh makes it)"
fi
