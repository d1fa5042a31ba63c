// Test helpers: a temporary folder, files written byte by byte, TGA and BMP
// builders, and a snapshot of a surface to show that a failed load changed nothing.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "graph64/graph64.h"
#include "tests/support/TempFolder.h"

namespace g64test {

using Bytes = std::vector<uint8_t>;

class TempFolder {
 public:
  TempFolder() : path_(testsupport::MakeTempFolder("g64test")) {}
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Makes a folder the current one for its lifetime.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;
  ~InFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }

 private:
  std::filesystem::path previous_;
};

inline void WriteFile(const std::string& name, const Bytes& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

inline Bytes ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
inline void Set16(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void Set32(Bytes& b, size_t at, uint32_t v) {
  Set16(b, at, v & 0xFFFF);
  Set16(b, at + 2, v >> 16);
}

// An 18-byte TGA header followed by the given pixel bytes, as stored.
inline Bytes Tga(uint32_t width, uint32_t height, uint8_t depth, const Bytes& pixels, uint8_t descriptor = 0,
                 uint8_t imageType = 2) {
  Bytes b(18, 0);
  b[2] = imageType;
  Set16(b, 12, width);
  Set16(b, 14, height);
  b[16] = depth;
  b[17] = descriptor;
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

// A 54-byte bitmap header (file header and information header) followed by the rows as given.
inline Bytes Bmp(int32_t width, int32_t height, uint16_t bits, const Bytes& rows, uint32_t imageSize,
                 uint32_t offset = 54, uint32_t compression = 0) {
  Bytes b(54, 0);
  b[0] = 'B';
  b[1] = 'M';
  Set32(b, 2, static_cast<uint32_t>(54 + rows.size()));
  Set32(b, 10, offset);
  Set32(b, 14, 40);
  Set32(b, 18, static_cast<uint32_t>(width));
  Set32(b, 22, static_cast<uint32_t>(height));
  Set16(b, 26, 1);
  Set16(b, 28, bits);
  Set32(b, 30, compression);
  Set32(b, 34, imageSize);
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

// Fields and pixel bytes of a surface, to compare before and after an operation.
struct Snapshot {
  int32_t width, height, pitch;
  const uint8_t* bits;
  Bytes block;
  bool operator==(const Snapshot&) const = default;
};

inline Snapshot Snap(const TBitmap64& s) {
  Snapshot shot{s.Width, s.Height, s.Pitch, s.Bits, {}};
  if (s.Bits != nullptr) shot.block.assign(s.Bits, s.Bits + static_cast<size_t>(s.Pitch) * s.Height);
  return shot;
}

// Block size matches the fields, and Bits is there exactly when the block is not empty.
inline bool Consistent(const TBitmap64& s) {
  const bool empty = s.Width == 0 || s.Height == 0;
  return s.Width >= 0 && s.Height >= 0 && s.Pitch == s.BytesPerPixel * s.Width && (s.Bits == nullptr) == empty;
}

inline void Fill(TBitmap64& s, uint32_t color) {
  for (int32_t y = 0; y < s.Height; ++y)
    for (int32_t x = 0; x < s.Width; ++x) s.PutPixel(x, y, color);
}

}  // namespace g64test
