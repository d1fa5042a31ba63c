/*
 * Reduces a stored name to path components, or rejects it whole at the first problem; parts
 * gathered before a '..' are thrown away.
 */
#include "platform/acelib/core/EntryName.h"

#include "platform/acelib/format/SafeName.h"

namespace ace {

std::vector<std::string> SplitEntryName(std::string_view name, NameProblem* problem) {
  *problem = NameProblem::kNone;
  // Cutting at the first NUL comes first, so every check below sees only the kept part.
  const size_t nul = name.find('\0');
  if (nul != std::string_view::npos) name = name.substr(0, nul);
  auto isSep = [](char c) { return format::IsStoredSeparator(c); };
  if (!name.empty() && isSep(name[0])) {
    *problem = NameProblem::kAbsolute;
    return {};
  }
  if (name.find(':') != std::string_view::npos) {
    *problem = NameProblem::kDrive;
    return {};
  }
  std::vector<std::string> parts;
  size_t i = 0;
  // For "a/" i becomes 2, the size, so one empty part is read and dropped before the loop ends.
  while (i <= name.size()) {
    size_t j = i;
    while (j < name.size() && !isSep(name[j])) ++j;
    const std::string_view part = name.substr(i, j - i);
    if (part == "..") {
      *problem = NameProblem::kParent;
      return {};
    }
    if (!part.empty() && part != ".") parts.emplace_back(part);
    i = j + 1;
  }
  // Names such as "" or "./." get here with nothing kept.
  if (parts.empty()) *problem = NameProblem::kEmpty;
  return parts;
}

const char* Describe(NameProblem problem) {
  switch (problem) {
    case NameProblem::kNone:
      return "";
    case NameProblem::kEmpty:
      return "empty name";
    case NameProblem::kAbsolute:
      return "absolute path";
    case NameProblem::kDrive:
      return "drive or stream name";
    case NameProblem::kParent:
      return "parent folder reference";
  }
  return "";
}

}  // namespace ace
