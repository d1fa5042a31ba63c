// Partial files of the POSIX output: their names, their removal when a termination signal
// (SIGINT, SIGTERM, SIGHUP) ends the process in the middle of a run, and the removal of those
// that a killed process left behind.
#pragma once

#include <signal.h>

#include <string_view>

namespace ace::partial {

// Whether name has the form of a partial file: ".acex." + 12 hex digits + ".part".
bool IsPartialName(std::string_view name);

// Records a partial file being written; returns the slot to Forget, or -1 when every slot is
// taken (the file is then left to the next run's sweep).
int Remember(int dirFd, const char* name);
void Forget(int slot);

// Between a GuardSignals and its UnguardSignals (they nest), the three termination signals
// remove every remembered file and then get what was there before: the previous handler, or
// the default action, re-raised so that the exit status still tells the signal. A signal that
// was ignored stays ignored.
void GuardSignals();
void UnguardSignals();

// Holds the three termination signals back from the calling thread while it lives: a file
// created and remembered under it is never seen by a handler half-done. A signal that came
// meanwhile is delivered when it goes.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Removes, from folder dirFd, the partial files that no live writer holds.
void SweepStale(int dirFd);

}  // namespace ace::partial
