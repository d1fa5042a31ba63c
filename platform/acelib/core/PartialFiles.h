// Partial files of the POSIX output: their names, their removal when a termination signal
// (SIGINT, SIGTERM, SIGHUP) ends the process in the middle of a run, and the removal of those
// that a killed process left behind.
#pragma once

#include <string_view>

#include "platform/acelib/core/TerminationSignals.h"

namespace ace::partial {

// Whether name has the form of a partial file: ".acex." + 12 hex digits + ".part".
bool IsPartialName(std::string_view name);

// Records a partial file being written; returns the slot to Forget, or -1 when every slot is
// taken (the file is then left to the next run's sweep).
int Remember(int dirFd, const char* name);
void Forget(int slot);

// Between a GuardSignals and its UnguardSignals (they nest), the three termination signals
// remove every remembered file before they take their course (TerminationSignals.h).
void GuardSignals();
void UnguardSignals();

// Held around creating and remembering a file.
using termination::SignalsHeld;

// Removes, from folder dirFd, the partial files that no live writer holds.
void SweepStale(int dirFd);

}  // namespace ace::partial
