// An 8-bit-per-channel picture held top row first, the way the generator draws; the files are
// written bottom row first by the TGA writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gen {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;

  Image() = default;
  Image(int w, int h, Rgb fill = {}) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

  Rgb& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  const Rgb& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// A two-colour picture: true is white.
struct Bitmap1 {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bits;

  Bitmap1() = default;
  Bitmap1(int w, int h) : width(w), height(h), bits(static_cast<size_t>(w) * h, 0) {}

  bool get(int x, int y) const { return bits[static_cast<size_t>(y) * width + x] != 0; }
  void set(int x, int y, bool white) { bits[static_cast<size_t>(y) * width + x] = white ? 1 : 0; }
  int countWhite() const {
    int n = 0;
    for (uint8_t b : bits) n += b;
    return n;
  }
};

inline uint8_t ClampByte(double v) {
  if (v <= 0.0) return 0;
  if (v >= 255.0) return 255;
  return static_cast<uint8_t>(v + 0.5);
}

}  // namespace gen
