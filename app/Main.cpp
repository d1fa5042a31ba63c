// The program entry: the application object, the main window, the message loop.
#include <signal.h>

#include <cerrno>

#include "app/Unit1.h"
#include "effects/Random.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/TempFiles.h"

namespace {

constexpr int TerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Interrupted, terminated or hung up: the temporary files (assets, libraries) go, then the signal
// does what it would have done, so the exit status still tells it. During an extraction the
// library's own handler runs first, removes its partial files and hands the signal on to this one.
void OnTerminationSignal(int sig) {
  const int savedErrno = errno;
  toolkit::RemoveRememberedTempFiles();
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(sig, &fallback, nullptr);
  raise(sig);
  errno = savedErrno;
}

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

}  // namespace

int main(int argc, char** argv) {
  RemoveTempFilesOnTermination();
  TApplication application(argc, argv);
  Application->SetTitle("Install");
  // The stars take their places from the generator while the window is created.
  SeedRandomFromClock();
  Application->CreateForm(Form1);
  if (!Form1->CreationComplete) {
    // The failure has been reported; a half-built window is not shown.
    Form1->DeleteTempFiles();
    return 1;
  }
  Application->Run();
  return 0;
}
