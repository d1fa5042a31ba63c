// Internal: the mounted volumes as the folder controls see them.
#pragma once

#include <string>
#include <vector>

namespace toolkit {

struct Volume {
  std::string root;   // mount point
  std::string label;  // may be empty
};

// Mounted, readable volumes whose mount point is a folder, sorted by mount point.
std::vector<Volume> MountedVolumes();
// Mount point of the volume that holds path; "/" when it cannot be told.
std::string VolumeRootOf(const std::string& path);

}  // namespace toolkit
