// Partial files of the POSIX output: their names, their removal when a termination signal
// (SIGINT, SIGTERM, SIGHUP) ends the process in the middle of a run, and the removal of those
// that a killed process left behind.
#pragma once

#include <string_view>

#include "platform/acelib/core/TerminationSignals.h"

namespace ace::partial {

// Whether name has the form of a partial file: ".acex." + 12 hex digits + ".part".
bool IsPartialName(std::string_view name);

// Records the name of a partial file about to be created, before it is: a handler that comes
// meanwhile removes the file by that name only if no live writer holds it, which tells ours
// (not yet locked) from another process's. Returns the slot for Created and Forget, or -1 when
// every slot is taken (the file is then left to the next run's sweep).
int Claim(int dirFd, const char* name);
// The file exists and is this process's: from here a handler removes it outright.
void Created(int slot);
void Forget(int slot);

// Between a GuardSignals and its UnguardSignals (they nest), the three termination signals
// remove every remembered file before they take their course (TerminationSignals.h).
void GuardSignals();
void UnguardSignals();

// Held while a thread starts that must never take the signals.
using termination::SignalsHeld;

// Removes, from folder dirFd, the partial files that no live writer holds.
void SweepStale(int dirFd);

}  // namespace ace::partial
