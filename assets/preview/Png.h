// Writes 8-bit RGB pictures as PNG files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace preview {

struct Canvas {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // top row first, three bytes a pixel

  Canvas(int w, int h, uint8_t r, uint8_t g, uint8_t b);
  void set(int x, int y, uint8_t r, uint8_t g, uint8_t b);
  // Adds a colour scaled by weight, saturating, like the installer's blended sprites.
  void add(int x, int y, int r, int g, int b, double weight);
};

void WritePng(const std::filesystem::path& path, const Canvas& canvas);

}  // namespace preview
