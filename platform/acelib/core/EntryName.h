// Checks an archived entry name before anything touches the file system and splits it
// into path components.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ace {

enum class NameProblem {
  kNone,
  kEmpty,      // nothing left to name a file
  kAbsolute,   // leading separator, UNC or device path
  kDrive,      // a colon: drive letters and stream names
  kParent,     // a '..' component
};

// Both '/' and '\' separate components; empty and '.' components are dropped.
// Returns the components, or an empty list with *problem set.
std::vector<std::string> SplitEntryName(std::string_view name, NameProblem* problem);

const char* Describe(NameProblem problem);

}  // namespace ace
