// One run of a command against the library: the callbacks, what they print, and the exit status.
#pragma once

#include "tools/acetool/CommandLine.h"
#include "tools/acetool/Library.h"

namespace acetool {

enum ExitStatus { kAllWell = 0, kEntriesFailed = 1, kUnreadableOrUsage = 2 };

int RunCommand(const Options& options, const Library& library);

}  // namespace acetool
