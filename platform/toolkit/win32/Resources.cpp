// Resources on Windows are the executable's own, compiled in by the resource compiler.
#include "platform/toolkit/win32/Native.h"

#include "platform/toolkit/Resources.h"

#include <string>

using namespace toolkit::win32;

std::optional<std::span<const std::uint8_t>> FindResource(std::string_view Type, std::string_view Name) {
  if (auto appended = FindAppendedResource(Type, Name)) return appended;
  // The system compares names without regard to case, as the toolkit promises.
  const std::wstring type = Wide(std::string(Type));
  const std::wstring name = Wide(std::string(Name));
  HINSTANCE self = GetModuleHandleW(nullptr);
  HRSRC found = Type == std::string_view("RCDATA") ? FindResourceW(self, name.c_str(), MAKEINTRESOURCEW(10))
                                  : FindResourceW(self, name.c_str(), type.c_str());
  if (!found) return std::nullopt;
  HGLOBAL loaded = LoadResource(self, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return std::nullopt;
  return std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(bytes), SizeofResource(self, found));
}

extern "C" void toolkit_register_resource(const char*, const char*, const unsigned char*, const unsigned char*) {}
