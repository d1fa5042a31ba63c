// Which module bytes may be taken, the same on every system; each system's ModuleSource.cpp reads its files.
#include "platform/modplay/ModuleSource.h"

namespace modplay {

std::optional<std::uint64_t> moduleBytesInFile(std::uint64_t fileSize, std::uint32_t offset, std::uint32_t length) {
  if (offset > fileSize)
    return std::nullopt;
  const std::uint64_t size = length == 0 ? fileSize - offset : length;
  if (size == 0 || size > fileSize - offset || size > kMaxModuleBytes)
    return std::nullopt;
  return size;
}

std::optional<std::vector<std::byte>> copyModuleMemory(const void* data, std::uint32_t offset, std::uint32_t length) {
  if (data == nullptr || length == 0 || length > kMaxModuleBytes)
    return std::nullopt;
  const auto* first = static_cast<const std::byte*>(data) + offset;
  return std::vector<std::byte>(first, first + length);
}

} // namespace modplay
