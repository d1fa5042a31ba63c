#!/usr/bin/env bash
# Builds the ACE library, its tools and its tests with ThreadSanitizer and runs the library's
# tests: extraction decodes on a second thread, and a data race there fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/tsan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINSTALLER_SANITIZE=thread \
  -DINSTALLER_WINDOW=OFF -DINSTALLER_BENCH=OFF >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target acelib_tests acetool unace
# Tests that end a child process from a signal handler in the middle of a run leave its decoding
# thread unjoined by design: such "thread leaks" are no race.
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:exitcode=66:second_deadlock_stack=1:report_thread_leaks=0}
# Without a progress line only while a run takes less than half a second, which this build's
# slowness breaks: that test stays with the other builds.
"$build/bin/acelib_tests" --gtest_filter='-ToolTest.PasswordAskedOnTheTerminalWithoutEcho'
