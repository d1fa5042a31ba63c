/*
 * Loads built asset files whole and decodes their TGA and PBM pixels for the tests. ReadTga and
 * ReadPbm find the file through AssetPath, read it with ReadBytes and throw if the header or size
 * does not fit. The Tga accessors rely on that check and test no bounds themselves, so x and y
 * must lie inside the picture.
 */
#include "AssetFiles.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace assets_test {

std::filesystem::path AssetPath(const std::string& name) { return std::filesystem::path(ASSET_DIR) / name; }

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t Tga::Offset(int x, int y) const {
  // In a 24-bit picture 10 wide and 4 high, pixel (2, 0) is in the last stored row: 18 + (3 * 10 +
  // 2) * 3 = 114.
  return 18 + (static_cast<size_t>(height - 1 - y) * width + x) * static_cast<size_t>(depth / 8);
}

// Pure red (255, 0, 0) in 24 bits gives 31 << 10 = 0x7C00.
uint16_t Tga::Pixel15(int x, int y) const {
  const size_t at = Offset(x, y);
  if (depth == 16) return static_cast<uint16_t>((bytes[at] | (bytes[at + 1] << 8)) & 0x7FFF);
  // Stored blue, green, red; the loader keeps the top five bits of each.
  return static_cast<uint16_t>(((bytes[at + 2] >> 3) << 10) | ((bytes[at + 1] >> 3) << 5) | (bytes[at] >> 3));
}

void Tga::Rgb(int x, int y, int& r, int& g, int& b) const {
  const size_t at = Offset(x, y);
  b = bytes[at];
  g = bytes[at + 1];
  r = bytes[at + 2];
}

Tga ReadTga(const std::string& name) {
  Tga tga;
  tga.bytes = ReadBytes(AssetPath(name));
  if (tga.bytes.size() < 18) throw std::runtime_error(name + " is shorter than a TGA header");
  tga.width = tga.bytes[12] | (tga.bytes[13] << 8);
  tga.height = tga.bytes[14] | (tga.bytes[15] << 8);
  tga.depth = tga.bytes[16];
  tga.descriptor = tga.bytes[17];
  // Bytes after the pixels are accepted; too few are not.
  if ((tga.depth != 16 && tga.depth != 24) || tga.bytes.size() < 18 + tga.PixelBytes())
    throw std::runtime_error(name + " has an unexpected depth or is truncated");
  return tga;
}

Pbm ReadPbm(const std::string& name) {
  const std::vector<uint8_t> bytes = ReadBytes(AssetPath(name));
  std::string head(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 32));
  std::istringstream in(head);
  std::string magic;
  Pbm pbm;
  in >> magic >> pbm.width >> pbm.height;
  if (magic != "P4" || pbm.width <= 0 || pbm.height <= 0) throw std::runtime_error(name + " is not a binary PBM");
  const size_t start = static_cast<size_t>(in.tellg()) + 1;  // one blank after the height
  // Rows are padded to whole bytes: 109 pixels take 14.
  const size_t rowBytes = (static_cast<size_t>(pbm.width) + 7) / 8;
  if (bytes.size() != start + rowBytes * pbm.height) throw std::runtime_error(name + " has the wrong size");
  // The leftmost pixel is the top bit, so x = 10 is read from byte 1, shifted by 5.
  for (int y = 0; y < pbm.height; ++y)
    for (int x = 0; x < pbm.width; ++x)
      pbm.white.push_back(((bytes[start + y * rowBytes + x / 8] >> (7 - x % 8)) & 1) == 0);  // 1 is black
  return pbm;
}

}  // namespace assets_test
