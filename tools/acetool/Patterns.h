// Choosing entries by name: a pattern names an entry, or a folder and so everything beneath it, and may hold
// the wildcards * ? and [...]. Separators '/' and '\' are alike and letter case is ignored, as the archive's
// own names come from systems that ignore it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace acetool {

bool MatchesPattern(std::string_view pattern, std::string_view name);

// Which patterns have chosen at least one entry, so that the ones that chose none can be reported.
class Selection {
 public:
  Selection(std::vector<std::string> members, std::vector<std::string> excludes);
  // Whether the entry is chosen; remembers the member patterns that matched it.
  bool Choose(std::string_view name);
  std::vector<std::string> Unmatched() const;

 private:
  std::vector<std::string> members_;
  std::vector<std::string> excludes_;
  std::vector<bool> matched_;
};

}  // namespace acetool
