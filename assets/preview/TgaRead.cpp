/*
 * Loads a TGA file whole and converts it to 24-bit RGB with the top row first. The header fields
 * are checked against the file's length before pixels are read.
 */
#include "TgaRead.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace preview {

Picture ReadTga(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened yields no bytes and is reported here too.
  if (bytes.size() < 18 || bytes[2] != 2) throw std::runtime_error(path.string() + ": not a true-colour TGA");
  Picture p;
  p.width = bytes[12] | (bytes[13] << 8);
  p.height = bytes[14] | (bytes[15] << 8);
  const int depth = bytes[16];
  const size_t bpp = depth == 24 ? 3 : depth == 16 ? 2 : 0;
  // Only a file that is too short is refused; extra bytes, such as the footer, are allowed.
  if (bpp == 0 || bytes.size() < 18 + bpp * p.width * p.height) throw std::runtime_error(path.string() + ": unexpected depth or size");
  p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      // Turns the rows over: y = 0 reads the last row stored in the file.
      const size_t at = 18 + (static_cast<size_t>(p.height - 1 - y) * p.width + x) * bpp;
      uint8_t* out = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
      if (bpp == 3) {
        out[0] = bytes[at + 2];
        out[1] = bytes[at + 1];
        out[2] = bytes[at];
      } else {
        const int word = bytes[at] | (bytes[at + 1] << 8);
        // Five bits are moved back to the top of the byte without filling the low three, so full
        // intensity reads as 248.
        out[0] = static_cast<uint8_t>(((word >> 10) & 31) << 3);
        out[1] = static_cast<uint8_t>(((word >> 5) & 31) << 3);
        out[2] = static_cast<uint8_t>((word & 31) << 3);
      }
    }
  }
  return p;
}

}  // namespace preview
