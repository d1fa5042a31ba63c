// Files the program writes for itself (its unpacked assets and libraries) and the folders the
// user asks for, by 8-bit name on either platform. Every call answers 0 or the errno value of
// its failure, so callers need not read errno themselves.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform {

struct WriteFailure {
  int error = 0;        // 0 when the file was written whole
  bool opened = false;  // whether the failure came after the file was opened
};

// Replaces the content of path with bytes, in binary mode; on Linux only this user may read it
// and a link put in its place is not followed.
WriteFailure WritePrivateFile(const std::string& path, std::span<const std::uint8_t> bytes);

// Creates path new and empty: EEXIST when anything is there already.
int CreateNewPrivateFile(const std::string& path);

int RemoveFile(const std::string& path);
int MakeFolder(const std::string& path);

}  // namespace platform
