// Reading the generated files back, independently of the generator's own code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assets_test {

std::filesystem::path AssetPath(const std::string& name);
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);

// An uncompressed true-colour TGA as stored: header fields, pixels and what follows them.
struct Tga {
  std::vector<uint8_t> bytes;
  int width = 0, height = 0, depth = 0, descriptor = 0;

  size_t PixelBytes() const { return static_cast<size_t>(width) * height * (depth / 8); }
  // Offset of pixel (x, y), y counted from the top; rows are stored bottom row first.
  size_t Offset(int x, int y) const;
  // The pixel as the installer's 15-bit surfaces hold it after loading.
  uint16_t Pixel15(int x, int y) const;
  // 8-bit red, green, blue of a 24-bit pixel.
  void Rgb(int x, int y, int& r, int& g, int& b) const;
};

Tga ReadTga(const std::string& name);

// A portable bitmap (P4): true where the pixel is white.
struct Pbm {
  int width = 0, height = 0;
  std::vector<bool> white;
};
Pbm ReadPbm(const std::string& name);

}  // namespace assets_test
