/*
 * Decodes TGA and PBM files into pictures in memory. A reader loads the whole file, tests its
 * header and then its pixel data, and throws a Problem naming the file and the mend at the first
 * fault. Whatever variant the file uses, row 0 of the result is the top row, and true in a bitmap
 * is white.
 */
#include "Pictures.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace author {
namespace {

constexpr size_t kTgaHeader = 18;

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Problem(path, "cannot be read; check its permissions");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Skips blanks and '#' comments between the fields of a PBM header.
size_t SkipBlanks(const std::vector<uint8_t>& bytes, size_t at) {
  while (at < bytes.size()) {
    if (bytes[at] == '#') {
      while (at < bytes.size() && bytes[at] != '\n') ++at;
    } else if (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n') {
      ++at;
    } else {
      break;
    }
  }
  return at;
}

// Reads a positive decimal number and leaves `at` behind its last digit, ready for the next field.
// Stopping at six digits keeps the value within an int. No digit, or a value of zero, gives false,
// so a size that passes is at least 1 by 1.
bool ReadNumber(const std::vector<uint8_t>& bytes, size_t& at, int& value) {
  at = SkipBlanks(bytes, at);
  const size_t start = at;
  value = 0;
  while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && at - start < 6)
    value = value * 10 + (bytes[at++] - '0');
  return at > start && value > 0;
}

}  // namespace

TgaPicture ReadTga(const std::filesystem::path& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  const std::string mend = "save it as an uncompressed true-colour TGA without image ID or colour map";
  if (bytes.size() < kTgaHeader) throw Problem(path, "is not a TGA picture; " + mend);
  // The installer reads pixels from offset 18 and skips nothing before them.
  if (bytes[0] != 0 || bytes[1] != 0) throw Problem(path, "carries an image ID or a colour map; " + mend);
  if (bytes[2] != 2) throw Problem(path, "is compressed, colour-mapped or grey (TGA type " + std::to_string(bytes[2]) + "); " + mend);
  TgaPicture picture;
  picture.depth = bytes[16];
  // Sizes are stored low byte first: the bytes 0x40 0x01 give 0x40 + 0x100 = 320.
  const int width = bytes[12] | (bytes[13] << 8);
  const int height = bytes[14] | (bytes[15] << 8);
  const size_t bytesPerPixel = picture.depth == 16 ? 2 : picture.depth == 24 ? 3 : picture.depth == 32 ? 4 : 0;
  if (bytesPerPixel == 0)
    throw Problem(path, "has " + std::to_string(picture.depth) + " bits per pixel; " + mend + " of 16 or 24 bits");
  if (width == 0 || height == 0) throw Problem(path, "is empty; draw the picture at its full size");
  // Multiplied as size_t because two 16-bit sizes and a pixel size can exceed an int. Bytes after
  // the pixels are allowed, since only a shorter file is refused.
  const size_t needed = kTgaHeader + bytesPerPixel * static_cast<size_t>(width) * static_cast<size_t>(height);
  if (bytes.size() < needed) throw Problem(path, "is cut short: its pixels are missing; save it again");
  // Bit 5 of the descriptor marks the top row as stored first. Without it the rows run bottom up,
  // and stored row 0 lands on y = height - 1.
  const bool topDown = (bytes[17] & 0x20) != 0;
  picture.image = gen::Image(width, height);
  for (int row = 0; row < height; ++row) {
    const int y = topDown ? row : height - 1 - row;
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &bytes[kTgaHeader + (static_cast<size_t>(row) * width + x) * bytesPerPixel];
      gen::Rgb& out = picture.image.at(x, y);
      if (bytesPerPixel == 2) {
        // Red sits in bits 10 to 14, green in 5 to 9, blue in 0 to 4. A full channel of 31 widens
        // to 248, not 255, and To15 gives the stored 31 back.
        const int word = p[0] | (p[1] << 8);
        out = {static_cast<uint8_t>(((word >> 10) & 31) << 3), static_cast<uint8_t>(((word >> 5) & 31) << 3),
               static_cast<uint8_t>((word & 31) << 3)};
      } else {
        // Stored as blue, green, red; a fourth byte is ignored.
        out = {p[2], p[1], p[0]};
      }
    }
  }
  return picture;
}

gen::Bitmap1 ReadPbm(const std::filesystem::path& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  const std::string mend = "save it as a portable bitmap (PBM, P1 or P4)";
  if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '1' && bytes[1] != '4'))
    throw Problem(path, "is not a portable bitmap; " + mend);
  const bool raw = bytes[1] == '4';
  size_t at = 2;
  int width = 0, height = 0;
  if (!ReadNumber(bytes, at, width) || !ReadNumber(bytes, at, height))
    throw Problem(path, "has no readable size in its header; " + mend);
  gen::Bitmap1 picture(width, height);
  if (raw) {
    ++at;  // the single blank after the height
    // Raw rows are padded to whole bytes, so a width of 10 takes 2 bytes. The leftmost pixel is
    // the highest bit of its byte.
    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    if (bytes.size() < at + rowBytes * height) throw Problem(path, "is cut short: its pixels are missing; save it again");
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint8_t byte = bytes[at + static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) / 8];
        picture.set(x, y, (byte & (0x80 >> (x % 8))) == 0);  // 1 is black
      }
    return picture;
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Blanks between the digits are optional: 0101 and 0 1 0 1 read alike.
      at = SkipBlanks(bytes, at);
      if (at >= bytes.size() || (bytes[at] != '0' && bytes[at] != '1'))
        throw Problem(path, "is cut short or holds something other than 0 and 1; " + mend);
      picture.set(x, y, bytes[at++] == '0');
    }
  return picture;
}

}  // namespace author
