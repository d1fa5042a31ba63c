/*
 * Keeps a table of byte ranges registered under a type and a name, and searches it after the
 * content appended to the executable.
 */
#include "platform/toolkit/Resources.h"

#include <string>
#include <vector>

#include "platform/bundle/Bundle.h"

namespace {

struct Entry {
  std::string type;
  std::string name;
  std::span<const std::uint8_t> bytes;
};

// Filled during static initialisation, in whatever order the registrations run.
std::vector<Entry>& Registry() {
  static std::vector<Entry> entries;
  return entries;
}


}  // namespace

extern "C" void toolkit_register_resource(const char* type, const char* name, const unsigned char* begin,
                                          const unsigned char* end) {
  // The texts are copied but the bytes are not: the range must stay valid for as long as it can be
  // looked up.
  Registry().push_back({type, name, std::span<const std::uint8_t>(begin, static_cast<size_t>(end - begin))});
}

std::optional<std::span<const std::uint8_t>> FindResource(std::string_view Type, std::string_view Name) {
  if (auto appended = FindAppendedResource(Type, Name)) return appended;
  // Of two entries with the same type and name, the one registered first wins.
  for (const Entry& e : Registry())
    if (bundle::SameName(e.type, Type) && bundle::SameName(e.name, Name)) return e.bytes;
  return std::nullopt;
}
