// Access to the volume files of an archive: NAME.ace (or any first name), then
// NAME.c00, NAME.c01, ... found on demand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ace {

class VolumeFile {
 public:
  virtual ~VolumeFile() = default;
  // Reads up to size bytes at offset; fewer only at the end of the file.
  // Throws ArchiveError (read fault) on an I/O error.
  virtual size_t ReadAt(uint64_t offset, uint8_t* dst, size_t size) = 0;
  virtual uint64_t Size() const = 0;
};

// Opens volume index (0 = the first) and names it in *name; nullptr when it is missing.
using VolumeOpener = std::function<std::unique_ptr<VolumeFile>(unsigned index, std::string* name)>;

// The name of volume index after the first: the extension replaced by .c00, .c01, ...
// (.c100 and on past .c99). upperCase gives .C00.
std::string VolumeName(const std::string& first, unsigned index, bool upperCase);

// The first volume's name for a later one: its extension replaced by .ace (.ACE when the
// later one's is upper case).
std::string FirstVolumeName(const std::string& later);

// Volumes from the file system, starting at the given first volume.
VolumeOpener FileVolumes(std::string firstPath);

// A single volume held in memory (later volumes are missing).
VolumeOpener MemoryVolume(const uint8_t* data, size_t size, std::string name);

// Several volumes held in memory.
VolumeOpener MemoryVolumes(std::vector<std::vector<uint8_t>> volumes, std::string name);

}  // namespace ace
