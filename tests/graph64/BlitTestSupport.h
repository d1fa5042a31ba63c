// Small fixtures for the blit tests: surfaces as plain grids of pixel values, and
// the expected result of a placed blit worked out pixel by pixel from its definition
// (every source pixel lands at its own position offset by (X, Y), rows from the
// top, pixels from the left), independent of any clipping arithmetic.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

#include "graph64/graph64.h"

namespace blit_test {

struct Grid {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;

  Grid() = default;
  Grid(int32_t w, int32_t h, uint32_t value = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, value) {}

  uint32_t& at(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool Contains(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

inline std::unique_ptr<TBitmap64> MakeSurface(int32_t w, int32_t h, uint16_t depth) {
  auto s = std::make_unique<TBitmap64>(0, 0, depth);
  s->SetSize(w, h);
  return s;
}

inline Grid Snapshot(TBitmap64& s) {
  Grid g(s.Width, s.Height);
  for (int32_t y = 0; y < s.Height; ++y)
    for (int32_t x = 0; x < s.Width; ++x) g.at(x, y) = s.GetPixel(x, y);
  return g;
}

inline void Paint(TBitmap64& s, const Grid& g) {
  for (int32_t y = 0; y < g.height; ++y)
    for (int32_t x = 0; x < g.width; ++x) s.PutPixel(x, y, g.at(x, y));
}

// Pseudo-random pixel values within `mask`, from a fixed seed per call site.
inline Grid RandomGrid(int32_t w, int32_t h, uint32_t mask, std::mt19937& rng) {
  Grid g(w, h);
  for (auto& p : g.pixels) p = static_cast<uint32_t>(rng()) & mask;
  return g;
}

// Distinct values 1, 2, 3, ... (times a step) so that a pixel from the wrong
// position or none at all shows.
inline Grid NumberedGrid(int32_t w, int32_t h, uint32_t step = 1, uint32_t first = 1) {
  Grid g(w, h);
  for (size_t i = 0; i < g.pixels.size(); ++i) g.pixels[i] = first + static_cast<uint32_t>(i) * step;
  return g;
}

// The placed blit by definition. mix(source, dest) gives the new value, or
// nothing to leave the pixel alone. With source null the destination is its own
// source and each pixel is read as the walk has left it.
template <class Mix>
Grid Placed(Grid dest, const Grid* source, int32_t X, int32_t Y, Mix mix) {
  const Grid* from = source != nullptr ? source : &dest;
  const int32_t sw = from->width, sh = from->height;
  for (int32_t y = 0; y < dest.height; ++y) {
    for (int32_t x = 0; x < dest.width; ++x) {
      const int64_t sx = int64_t{x} - X, sy = int64_t{y} - Y;
      if (sx < 0 || sy < 0 || sx >= sw || sy >= sh) continue;
      const uint32_t s = from->at(static_cast<int32_t>(sx), static_cast<int32_t>(sy));
      if (const std::optional<uint32_t> out = mix(s, dest.at(x, y))) dest.at(x, y) = *out;
    }
  }
  return dest;
}

inline ::testing::AssertionResult SameGrid(const Grid& expected, const Grid& actual) {
  if (expected.width != actual.width || expected.height != actual.height)
    return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << ", expected "
                                         << expected.width << "x" << expected.height;
  for (int32_t y = 0; y < expected.height; ++y) {
    for (int32_t x = 0; x < expected.width; ++x) {
      if (expected.at(x, y) != actual.at(x, y)) {
        std::ostringstream text;
        text << "first difference at (" << x << ", " << y << "): 0x" << std::hex << actual.at(x, y)
             << ", expected 0x" << expected.at(x, y);
        return ::testing::AssertionFailure() << text.str();
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Pixel values a surface of this depth can hold.
inline uint32_t ValueMask(uint16_t depth) { return depth == 32 ? 0xFFFFFFFFu : 0xFFFFu; }

}  // namespace blit_test
