// Names of an archive's later volumes: the first volume's extension replaced by .c00,
// .c01, ... .c99, then .100, .101, ... (the number takes the whole extension).
#pragma once

#include <string>
#include <string_view>

namespace ace::format {

// The extension of volume index (1 = the second volume), with its dot.
std::string VolumeExtension(unsigned index, bool upperCase);

// Where the extension of the last path component starts (its dot), or path.size()
// when it has none. A leading dot starts a name, not an extension.
template <class Char>
size_t ExtensionStart(std::basic_string_view<Char> path) {
  size_t start = 0;
  for (size_t k = path.size(); k-- > 0;) {
#ifdef _WIN32
    const bool separator = path[k] == Char('/') || path[k] == Char('\\');
#else
    const bool separator = path[k] == Char('/');
#endif
    if (separator) {
      start = k + 1;
      break;
    }
  }
  const std::basic_string_view<Char> name = path.substr(start);
  const size_t dot = name.find_last_of(Char('.'));
  if (dot == name.npos || dot == 0 || (name.size() == 2 && name[0] == Char('.') && name[1] == Char('.')))
    return path.size();
  return start + dot;
}

// The name of volume index (0: first itself) for the given first volume.
std::string VolumeFileName(std::string_view first, unsigned index, bool upperCase);

}  // namespace ace::format
