// Reads the generated TGA files back (uncompressed true-colour, 16 or 24 bits, bottom row first).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace preview {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // top row first
  uint8_t r(int x, int y) const { return rgb[(static_cast<size_t>(y) * width + x) * 3]; }
  uint8_t g(int x, int y) const { return rgb[(static_cast<size_t>(y) * width + x) * 3 + 1]; }
  uint8_t b(int x, int y) const { return rgb[(static_cast<size_t>(y) * width + x) * 3 + 2]; }
};

Picture ReadTga(const std::filesystem::path& path);

}  // namespace preview
