#include <signal.h>

#include <cerrno>

#include "platform/toolkit/TempFiles.h"

namespace toolkit {
namespace {

constexpr int TerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Interrupted, terminated or hung up: the temporary files (assets, libraries) go, then the signal
// does what it would have done, so the exit status still tells it. During an extraction the
// library's own handler runs first, removes its partial files and hands the signal on to this one.
void OnTerminationSignal(int sig) {
  const int savedErrno = errno;
  RemoveRememberedTempFiles();
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(sig, &fallback, nullptr);
  raise(sig);
  errno = savedErrno;
}

}  // namespace

void RemoveTempFilesOnTermination() {
  for (const int sig : TerminationSignals) {
    struct sigaction previous;
    // A signal the caller ignores (nohup) stays ignored.
    if (sigaction(sig, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    struct sigaction handler = {};
    handler.sa_handler = OnTerminationSignal;
    sigemptyset(&handler.sa_mask);
    for (const int other : TerminationSignals) sigaddset(&handler.sa_mask, other);
    sigaction(sig, &handler, nullptr);
  }
}

}  // namespace toolkit
