// Windows has no hang-up and no sigaction: the C runtime's interrupt and termination signals are
// the ones a process can catch, and a console's close reaches it as a control event.
#include <signal.h>

#include "platform/toolkit/TempFiles.h"
#include "platform/toolkit/win32/Native.h"

namespace toolkit {
namespace {

void OnTerminationSignal(int sig) {
  RemoveRememberedTempFiles();
  signal(sig, SIG_DFL);
  raise(sig);
}

BOOL WINAPI OnConsoleEvent(DWORD) {
  RemoveRememberedTempFiles();
  return FALSE;  // the next handler, in the end the system's, ends the process
}

}  // namespace

void RemoveTempFilesOnTermination() {
  for (const int sig : {SIGINT, SIGTERM}) {
    const auto previous = signal(sig, OnTerminationSignal);
    if (previous == SIG_IGN) signal(sig, SIG_IGN);
  }
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

}  // namespace toolkit
