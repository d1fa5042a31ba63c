// The installer's words: the text pages, the credits line of the scroller and the build's names.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace gen {

constexpr int kPageLines = 35;
constexpr int kPageLineLength = 40;
constexpr int kScrollTextSize = 4096;
constexpr int kCreditsLength = 80;
// The window keeps the volume count in one byte.
constexpr int kMaxVolumes = 255;

struct Texts {
  std::array<std::string, kPageLines> pageLines;  // each exactly 40 characters
  std::array<int, kPageLines> pageSourceLines{};  // line of the source each text line came from; 0 when blank
  std::string scrollText;                         // the used part: spaces, credits line, spaces
  std::string defaultFolderName;                  // unpadded
  std::string archiveName;
  std::string secondArchiveName;
  int volumes = 0;         // volumes of the primary archive; 0 when volumeSize decides
  int64_t volumeSize = 0;  // bytes a volume may hold; 0 when volumes is given
  int level = 5;           // how hard the payloads are packed: 0 stored to 5 smallest
};

// The build's own texts: every statement present, in the exact shape the built-in content has.
Texts ReadTexts(const std::filesystem::path& path);

// An author's texts: every statement optional, what is missing taken from `builtin`. Pages,
// credits, names and the volume split may take any shape the window can show and the archive
// format can hold.
Texts ReadAuthorTexts(const std::filesystem::path& path, const Texts& builtin);

}  // namespace gen
