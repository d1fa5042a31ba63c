// The termination signals (SIGINT, SIGTERM, SIGHUP) of a process that has temporary files to
// remove: one set of handlers for the reader's partial files and the writer's partial volumes.
#pragma once

#include <signal.h>

namespace ace::termination {

// Runs in a signal handler: async-signal-safe calls only.
using Cleanup = void (*)();

// From a Guard to its Unguard (they nest, for each cleanup), the three signals run every guarded
// cleanup and then get what was there before: the previous handler, or the default action,
// re-raised so that the exit status still tells the signal. A signal that was ignored stays
// ignored, and a handler the host installs meanwhile stays after the last Unguard.
void Guard(Cleanup cleanup);
void Unguard(Cleanup cleanup);

// Holds the three signals back from the calling thread while it lives: a file created and
// remembered under it is never seen by a handler half-done. A signal that came meanwhile is
// delivered when it goes.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace ace::termination
