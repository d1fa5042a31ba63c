// Volumes being written carry a temporary name beside the archive until every one is
// complete. A termination signal (SIGINT, SIGTERM, SIGHUP) in the middle of writing removes
// them before the process ends, and a run sweeps what an earlier, killed one left.
#pragma once

#include <filesystem>

namespace ace::writer {

// While one lives, the three termination signals first remove every path remembered since it
// was made and then get what was there before: the previous handler, or the default action
// re-raised so that the exit status still tells the signal. An ignored signal stays ignored.
// Nothing of this on Windows, whose console ends a process without running handlers.
class PartialGuard {
 public:
  PartialGuard();
  ~PartialGuard();
  PartialGuard(const PartialGuard&) = delete;
  PartialGuard& operator=(const PartialGuard&) = delete;

  // Remembers a path before its file is created, so that no signal finds the file unknown;
  // removing a path that does not exist (yet, or any more after its rename) does no harm.
  void Remember(const std::filesystem::path& path);
};

// Removes the temporary volumes and spill file that an interrupted run writing archive
// left behind.
void SweepPartials(const std::filesystem::path& archive);

}  // namespace ace::writer
