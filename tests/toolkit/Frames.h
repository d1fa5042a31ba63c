// Patterned 15-bit frames and what a window shows of them, for the presentation tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "Support.h"
#include "platform/toolkit/Bitmap.h"

namespace test {

using drive::Shown;

inline uint32_t Widen5(uint32_t v) { return v << 3 | v >> 2; }
inline uint32_t Rgb555(uint16_t p) {
  return 0xFF000000u | Widen5(p >> 10 & 31) << 16 | Widen5(p >> 5 & 31) << 8 | Widen5(p & 31);
}

// A 15-bit bitmap whose every pixel differs from its neighbours.
inline void Pattern(TBitmap& b, int width, int height, uint16_t salt = 0) {
  b.SetPixelFormat(TPixelFormat::pf15bit);
  b.SetWidth(width);
  b.SetHeight(height);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(b.ScanLine(y));
    for (int x = 0; x < width; ++x) row[x] = uint16_t((x * 37 + y * 1021 + salt) & 0x7FFF);
  }
}

inline void Fill(TBitmap& b, int width, int height, uint16_t value) {
  b.SetPixelFormat(TPixelFormat::pf15bit);
  b.SetWidth(width);
  b.SetHeight(height);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(b.ScanLine(y));
    for (int x = 0; x < width; ++x) row[x] = value;
  }
}

inline void SetPixel(TBitmap& b, int x, int y, uint16_t v) { std::memcpy(b.ScanLine(y) + 2 * x, &v, 2); }

// Counts the pixels of the window area that differ from the bitmap placed at (left, top).
inline int Mismatches(const drive::Image& shown, const TBitmap& b, int left, int top) {
  int wrong = 0;
  for (int y = 0; y < b.Height(); ++y) {
    const auto* row = reinterpret_cast<const uint16_t*>(b.ScanLine(y));
    for (int x = 0; x < b.Width(); ++x) wrong += shown.At(left + x, top + y) != Rgb555(row[x]);
  }
  return wrong;
}

// The pixels of the window that show the bitmap placed at (left, top), where everything else is still the
// colour the window was overpainted with: what the last presentation sent, as a list of points.
inline std::vector<std::pair<int, int>> Sent(const drive::Image& shown, uint32_t overpaint) {
  std::vector<std::pair<int, int>> sent;
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x)
      if (shown.At(x, y) != (0xFF000000u | overpaint)) sent.emplace_back(x, y);
  return sent;
}

}  // namespace test
