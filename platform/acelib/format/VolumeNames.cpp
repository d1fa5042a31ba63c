/*
 * Builds a later volume's name by swapping the first one's extension for a numbered one.
 */
#include "platform/acelib/format/VolumeNames.h"

namespace ace::format {

std::string VolumeExtension(unsigned index, bool upperCase) {
  // Needs index >= 1: 1 gives .c00, 100 gives .c99, 101 gives .100.
  const unsigned n = index - 1;
  std::string digits = std::to_string(n);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  if (n >= 100) return "." + digits;
  return (upperCase ? ".C" : ".c") + digits;
}

std::string VolumeFileName(std::string_view first, unsigned index, bool upperCase) {
  if (index == 0) return std::string(first);
  return std::string(first.substr(0, ExtensionStart(first))) + VolumeExtension(index, upperCase);
}

}  // namespace ace::format
