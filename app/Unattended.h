// The installation without a window: both archives into the target folder, no music, no
// question; errors one a line on standard error.
#pragma once

#include "app/CommandLine.h"

// Exit status: 0 all installed, 1 some entries failed, 2 nothing could be done (a missing or
// damaged archive, too little space, a target or log that cannot be written, interrupted).
int RunUnattended(const TInstallerOptions& Options);
