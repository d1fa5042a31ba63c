/*
 * Serialises an Image into the bytes of a TGA file, at 24 or 16 bits a pixel. Both encoders follow
 * the same order: Header checks the size and writes the fixed part, the pixels follow from the
 * bottom row up, and AppendFooter closes the file.
 */
#include "Tga.h"

#include <cstring>
#include <stdexcept>

namespace gen {
namespace {

constexpr size_t kHeaderSize = 18;

std::vector<uint8_t> Header(const Image& image, uint8_t depth, uint8_t descriptor) {
  // The format stores each dimension in two bytes, so larger sizes must be refused before the
  // casts below cut them.
  if (image.width <= 0 || image.height <= 0 || image.width > 0xFFFF || image.height > 0xFFFF)
    throw std::runtime_error("TGA size out of range");
  std::vector<uint8_t> out(kHeaderSize, 0);
  out[2] = 2;  // uncompressed true-colour
  // Low byte first: a width of 368 (0x170) is stored as 0x70, 0x01.
  out[12] = static_cast<uint8_t>(image.width & 0xFF);
  out[13] = static_cast<uint8_t>(image.width >> 8);
  out[14] = static_cast<uint8_t>(image.height & 0xFF);
  out[15] = static_cast<uint8_t>(image.height >> 8);
  out[16] = depth;
  out[17] = descriptor;
  return out;
}

void AppendFooter(std::vector<uint8_t>& out) {
  // Extension area offset and developer directory offset: none.
  out.insert(out.end(), 8, 0);
  // 17 characters plus the closing zero and the eight offset bytes make the 26 bytes reserved in
  // EncodeTga24.
  const char* signature = "TRUEVISION-XFILE.";
  out.insert(out.end(), signature, signature + std::strlen(signature));
  out.push_back(0);
}

}  // namespace

std::vector<uint8_t> EncodeTga24(const Image& image) {
  std::vector<uint8_t> out = Header(image, 24, 0);
  out.reserve(kHeaderSize + static_cast<size_t>(image.width) * image.height * 3 + 26);
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgb& p = image.at(x, y);
      out.push_back(p.b);
      out.push_back(p.g);
      out.push_back(p.r);
    }
  }
  AppendFooter(out);
  return out;
}

std::vector<uint8_t> EncodeTga16(const Image& image) {
  std::vector<uint8_t> out = Header(image, 16, 1);
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgb& p = image.at(x, y);
      // Red 255, green 128, blue 0 give 31, 16 and 0, so the word is 0x7E00, written as 00 7E.
      const uint16_t word = static_cast<uint16_t>(((p.r >> 3) << 10) | ((p.g >> 3) << 5) | (p.b >> 3));
      out.push_back(static_cast<uint8_t>(word & 0xFF));
      out.push_back(static_cast<uint8_t>(word >> 8));
    }
  }
  AppendFooter(out);
  return out;
}

}  // namespace gen
