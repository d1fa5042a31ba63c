// The installer's words: the text pages, the credits line of the scroller and the build's names.
#pragma once

#include <array>
#include <filesystem>
#include <string>

namespace gen {

constexpr int kPageLines = 35;
constexpr int kPageLineLength = 40;
constexpr int kScrollTextSize = 4096;

struct Texts {
  std::array<std::string, kPageLines> pageLines;  // each exactly 40 characters
  std::string scrollText;                         // the used part: spaces, credits line, spaces
  std::string defaultFolderName;                  // unpadded
  std::string archiveName;
  std::string secondArchiveName;
};

Texts ReadTexts(const std::filesystem::path& path);

}  // namespace gen
