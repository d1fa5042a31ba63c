// How much free space an installation needs in its target folder.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct TPlannedFile {
  std::string Name;  // as archived, '\' or '/' separating folders
  uint64_t Size = 0;
};

// The size of the regular file that the target already holds under a name (with '/' between
// folders), or nothing when none is there.
using TExistingSize = std::function<std::optional<uint64_t>(const std::string& Name)>;

// Bytes the target's file system must still take for Files: each file's size rounded up to whole
// blocks of BlockSize, less what an existing file of the same name takes already (a replaced file
// counts only its growth, a smaller one nothing). A file is written in full under another name
// before it replaces the old one, so the room for the largest replaced file, as long as its old
// copy still stands, comes on top. A name that several entries write (the second archive
// replacing a file of the first) counts once, at the largest of its sizes.
uint64_t SpaceNeeded(const std::vector<TPlannedFile>& Files, const TExistingSize& ExistingSize, uint64_t BlockSize);

// "1.5 MiB", "12 KiB", "300 bytes": a figure for a person.
std::string ReadableSize(uint64_t Bytes);
