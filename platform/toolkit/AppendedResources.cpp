// The content after the executable's image, read once from the executable's own file. It is the
// same on both backends: only how the program names its own file differs.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/bundle/Bundle.h"
#include "platform/toolkit/Resources.h"

#ifdef _WIN32
#include <windows.h>
#endif

// The builder accepts only files that carry this text in their image.
extern "C" {
[[gnu::used]] const char installer_content_marker[] = INSTALLER_CONTENT_MARKER;
}

namespace {

struct Appended {
  std::vector<std::uint8_t> bytes;  // the block only; the rest of the file is not kept
  std::vector<bundle::View> entries;
  std::string problem;
};

std::FILE* OpenOwnFile() {
#ifdef _WIN32
  std::vector<wchar_t> path(32768);
  const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (n == 0 || n >= path.size()) return nullptr;
  return _wfopen(path.data(), L"rb");
#else
  return std::fopen("/proc/self/exe", "rb");
#endif
}

std::vector<std::uint8_t> ReadOwnFile() {
  std::vector<std::uint8_t> bytes;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenOwnFile(), &std::fclose);
  if (!file) return bytes;
  std::uint8_t buffer[1 << 16];
  while (const size_t n = std::fread(buffer, 1, sizeof buffer, file.get())) bytes.insert(bytes.end(), buffer, buffer + n);
  return bytes;
}

Appended Load() {
  Appended result;
  const std::vector<std::uint8_t> file = ReadOwnFile();
  std::string why;
  const auto layout = bundle::LocateImage(file, why);
  // An executable the system started but whose headers this reader cannot follow carries no
  // content of ours.
  if (!layout || layout->imageEnd >= layout->contentLimit) return result;
  result.bytes.assign(file.begin() + static_cast<std::ptrdiff_t>(layout->imageEnd),
                      file.begin() + static_cast<std::ptrdiff_t>(layout->contentLimit));
  if (bundle::DecodeBlock(result.bytes, result.entries, why) == bundle::BlockState::kDamaged)
    result.problem = "the installer's own content is damaged: " + why;
  return result;
}

const Appended& Content() {
  static const Appended appended = Load();
  return appended;
}


}  // namespace

std::string AppendedContentProblem() { return Content().problem; }

std::optional<std::span<const std::uint8_t>> FindAppendedResource(std::string_view Type, std::string_view Name) {
  for (const bundle::View& v : Content().entries)
    if (bundle::SameName(v.type, Type) && bundle::SameName(v.name, Name)) return v.bytes;
  return std::nullopt;
}
