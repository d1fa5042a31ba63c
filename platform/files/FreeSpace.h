// How much more a folder's file system takes, for checking before writing rather than failing
// half-way through.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct FolderSpace {
  bool known = false;        // false: the folder could not be asked (the figures are then 0)
  uint64_t available = 0;    // bytes an unprivileged writer may still use
  uint64_t blockSize = 1;    // the unit files take space in
  bool readOnly = false;     // mounted read-only: nothing can be written at all
};

// The file system holding the existing folder Folder (UTF-8).
FolderSpace SpaceOfFolder(const std::string& Folder);

}  // namespace platform
