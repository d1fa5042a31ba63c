// The content tables (page texts, scroller text, names, volume count, window mask, logo) as one
// record of bytes: mkinstaller writes it into an author's installer, which reads it back in place of
// the tables compiled into it. Reading checks every field, because the record comes from a file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace content {

struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;  // top row first, one byte per pixel: 1 white, 0 black
};

struct Tables {
  std::array<std::string, 35> pageTexts;  // each exactly 40 characters
  std::array<uint8_t, 4096> scrollText{};
  std::string defaultFolderName;  // padded with spaces to 40
  std::string archiveName;        // padded with spaces to 40
  std::string secondArchiveName;  // unpadded
  uint8_t archiveVolumes = 0;
  Picture windowMask;  // 368 x 289
  Picture logo;        // 109 x 20
};

// The resource type and name the record travels under.
inline constexpr const char* kRecordType = "ANYOL1";
inline constexpr const char* kRecordName = "CONTENT";

std::vector<uint8_t> EncodeTables(const Tables& tables);

// The tables of a record; none, with the reason in `why`, when any field is out of shape.
std::optional<Tables> DecodeTables(std::span<const uint8_t> record, std::string& why);

}  // namespace content
