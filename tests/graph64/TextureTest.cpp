#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graph64/graph64.h"

namespace {

using Point = std::pair<int, int>;
using Pixels = std::map<Point, uint32_t>;  // (x, y) top-down -> value

constexpr uint32_t Sentinel = 0x7FFF;

// A 16 x 8 texture whose pixel (u, v) holds 1 + u + 32v: every texel is distinct and not 0.
std::unique_ptr<TBitmap64> MakeTexture() {
  auto t = std::make_unique<TBitmap64>(0, 0, 15);
  t->SetSize(16, 8);
  for (int v = 0; v < 8; ++v)
    for (int u = 0; u < 16; ++u) t->PutPixel(u, v, static_cast<uint32_t>(1 + u + 32 * v));
  return t;
}
uint32_t Texel(int u, int v) { return static_cast<uint32_t>(1 + u + 32 * v); }

void Clear(TBitmap64& s) {
  for (int y = 0; y < s.Height; ++y)
    for (int x = 0; x < s.Width; ++x) s.PutPixel(x, y, Sentinel);
}

std::unique_ptr<TBitmap64> MakeDestination(int w, int h, uint16_t depth = 15) {
  auto s = std::make_unique<TBitmap64>(0, 0, depth);
  s->SetSize(w, h);
  Clear(*s);
  return s;
}

Pixels Changed(TBitmap64& s) {
  Pixels out;
  for (int y = 0; y < s.Height; ++y)
    for (int x = 0; x < s.Width; ++x)
      if (s.GetPixel(x, y) != Sentinel) out[{x, y}] = s.GetPixel(x, y);
  return out;
}

// Texels (u, v) laid along picture row y from column x0 on.
Pixels Row(int y, int x0, std::initializer_list<Point> texels) {
  Pixels out;
  int x = x0;
  for (auto [u, v] : texels) out[{x++, y}] = Texel(u, v);
  return out;
}

struct Span {
  int32_t rowStart;
  float x1, x2, uq1, uq2, vq1, vq2, q1, q2;
};

void DrawSpan(TBitmap64& s, TBitmap64& texture, const Span& p) {
  s.DrawTextureSpan(p.rowStart, texture, p.x1, p.x2, p.uq1, p.uq2, p.vq1, p.vq2, p.q1, p.q2);
}

}  // namespace

TEST(TextureSpan, CoverageClippingRoundingAndRows) {
  // An 8 x 3 destination: memory row 0 (RowStart 0) is the bottom picture row, y = 2.
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::string name;
    Span span;
    Pixels expected;
  };
  const std::vector<Case> cases = {
      {"both ends drawn", {0, 1, 4, 1, 4, 0, 0, 1, 1}, Row(2, 1, {{1, 0}, {2, 0}, {3, 0}, {4, 0}})},
      {"right to left is the same span", {0, 4, 1, 4, 1, 0, 0, 1, 1}, Row(2, 1, {{1, 0}, {2, 0}, {3, 0}, {4, 0}})},
      {"empty span", {0, 3, 3, 3, 3, 0, 0, 1, 1}, {}},
      {"left clip starts with the values at x = 0, round(x2) pixels", {0, -10, 5, -10, 5, 0, 0, 1, 1},
       Row(2, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}})},
      {"right clip stops at the last column", {0, 5, 20, 5, 20, 0, 0, 1, 1}, Row(2, 5, {{5, 0}, {6, 0}, {7, 0}})},
      {"ends at or left of 0", {0, -5, 0, 0, 0, 0, 0, 1, 1}, {}},
      {"starts at Width", {0, 8, 12, 0, 0, 0, 0, 1, 1}, {}},
      {"texels outside the texture are black", {0, 1, 4, 20, 23, 0, 0, 1, 1},
       {{{1, 2}, 0}, {{2, 2}, 0}, {{3, 2}, 0}, {{4, 2}, 0}}},
      {"texture positions round half to even", {0, 0, 4, 0.5f, 4.5f, 0, 0, 1, 1},
       Row(2, 0, {{0, 0}, {2, 0}, {2, 0}, {4, 0}, {4, 0}})},
      {"positions are divided by q per pixel", {0, 0, 2, 0, 2, 0, 0, 1, 0.5f},
       Row(2, 0, {{0, 0}, {1, 0}, {4, 0}})},  // 0 / 1, 1 / 0.75, 2 / 0.5
      {"rows of the texture", {0, 0, 2, 0, 2, 2.4f, 2.4f, 1, 1}, Row(2, 0, {{0, 2}, {1, 2}, {2, 2}})},
      // Starts at round(1.5) = 2 with round(5.9) + 1 = 7 pixels: the seventh would be past the row.
      {"a pixel past the row is not written", {0, 1.5f, 7.4f, 1.5f, 7.4f, 0, 0, 1, 1},
       Row(2, 2, {{2, 0}, {2, 0}, {4, 0}, {4, 0}, {6, 0}, {6, 0}})},
      {"RowStart 8 is the middle picture row", {8, 1, 2, 1, 2, 0, 0, 1, 1}, Row(1, 1, {{1, 0}, {2, 0}})},
      {"RowStart 16 is the top picture row", {16, 6, 9, 6, 9, 0, 0, 1, 1}, Row(0, 6, {{6, 0}, {7, 0}})},
      {"a row past the pixel memory", {24, 0, 8, 0, 8, 0, 0, 1, 1}, {}},
      {"a row before the pixel memory", {-8, 0, 8, 0, 8, 0, 0, 1, 1}, {}},
      {"the most negative RowStart", {std::numeric_limits<int32_t>::min(), 0, 8, 0, 8, 0, 0, 1, 1}, {}},
      {"huge ends fill the row", {0, -1e30f, 1e30f, 3, 3, 0, 0, 1, 1},
       Row(2, 0, {{3, 0}, {3, 0}, {3, 0}, {3, 0}, {3, 0}, {3, 0}, {3, 0}, {3, 0}})},
      // The start moved to x = 0 is NaN (−inf × 0): every texel is outside, so the row turns black.
      {"infinite ends", {0, -inf, inf, 3, 3, 0, 0, 1, 1},
       {{{0, 2}, 0}, {{1, 2}, 0}, {{2, 2}, 0}, {{3, 2}, 0}, {{4, 2}, 0}, {{5, 2}, 0}, {{6, 2}, 0}, {{7, 2}, 0}}},
      {"NaN ends draw nothing", {0, nan, 4, 0, 0, 0, 0, 1, 1}, {}},
      {"q = 0 gives black", {0, 1, 2, 1, 2, 0, 0, 0, 0}, {{{1, 2}, 0}, {{2, 2}, 0}}},
  };
  auto texture = MakeTexture();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = MakeDestination(8, 3);
    DrawSpan(*s, *texture, c.span);
    EXPECT_EQ(Changed(*s), c.expected);
  }
}

TEST(TextureSpan, RightClipCountsFromTheUnroundedStart) {
  // round(2.5) = 2 and round(7 − 2.5) = 4 (ties to even): on a row of 7 the span ends at column 5.
  auto texture = MakeTexture();
  auto s = MakeDestination(7, 1);
  s->DrawTextureSpan(0, *texture, 2.5f, 20, 2, 20, 0, 0, 1, 1);
  EXPECT_EQ(Changed(*s), Row(0, 2, {{2, 0}, {3, 0}, {4, 0}, {5, 0}}));
}

TEST(TextureSpan, OnlyTwoBytePixelsAreWritten) {
  auto texture = MakeTexture();
  for (uint16_t depth : {8, 24, 32}) {
    SCOPED_TRACE(depth);
    TBitmap64 s(8, 3, depth);
    const size_t size = static_cast<size_t>(8 * 3 * s.BytesPerPixel);
    std::memset(s.Bits, 0x5A, size);
    s.DrawTextureSpan(0, *texture, 0, 8, 0, 8, 0, 0, 1, 1);
    EXPECT_EQ(std::vector<uint8_t>(s.Bits, s.Bits + size), std::vector<uint8_t>(size, 0x5A));
  }
  auto s16 = MakeDestination(8, 3, 16);
  s16->DrawTextureSpan(0, *texture, 0, 1, 0, 1, 0, 0, 1, 1);
  EXPECT_EQ(s16->GetPixel(0, 2), Texel(0, 0));
  EXPECT_EQ(s16->GetPixel(1, 2), Texel(1, 0));
}

namespace {

struct Corner {
  float x, y, z, u, v;
};

void DrawTriangle(TBitmap64& s, TBitmap64& texture, std::array<Corner, 3> c) {
  s.DrawTextureTriangle(c[0].x, c[0].y, c[0].z, c[1].x, c[1].y, c[1].z, c[2].x, c[2].y, c[2].z, c[0].u, c[0].v,
                        c[1].u, c[1].v, c[2].u, c[2].v, texture);
}

Pixels Merge(std::initializer_list<Pixels> parts) {
  Pixels out;
  for (const auto& p : parts) out.insert(p.begin(), p.end());
  return out;
}

// z = −89 makes q exactly 1, so the texture positions are plain halves and the
// rounding of every pixel can be followed by hand. The ends start half a pixel
// and half a texel on and are stepped once before each row's span.
const std::array<Corner, 3> Pointed = {{{0, 0, -89, 0, 0}, {4, 2, -89, 4, 2}, {0, 4, -89, 0, 4}}};
const std::array<Corner, 3> FlatTop = {{{0, 0, -89, 0, 0}, {4, 0, -89, 4, 0}, {0, 4, -89, 0, 4}}};

}  // namespace

TEST(TextureTriangle, RowsCountUpFromTheBottomOfThePicture) {
  struct Case {
    std::string name;
    std::array<Corner, 3> corners;
    Pixels expected;
  };
  const std::vector<Case> cases = {
      // Rows 0 and 1 walk the upper edge, row 2 carries on along the lower edge.
      {"middle corner to the side", Pointed,
       Merge({Row(5, 0, {{0, 2}, {2, 2}, {2, 2}}), Row(4, 0, {{0, 2}, {2, 2}, {2, 2}, {4, 2}, {4, 2}}),
              Row(3, 0, {{0, 4}, {2, 4}, {2, 4}})})},
      // The upper part is empty; the ends restart at the first two corners.
      {"flat top", FlatTop,
       Merge({Row(5, 0, {{0, 2}, {2, 2}, {2, 2}, {4, 2}}), Row(4, 0, {{0, 2}, {2, 2}, {2, 2}}),
              Row(3, 0, {{0, 4}, {2, 4}})})},
      {"shifted up two rows", {{{0, 2, -89, 0, 0}, {4, 4, -89, 4, 2}, {0, 6, -89, 0, 4}}},
       Merge({Row(3, 0, {{0, 2}, {2, 2}, {2, 2}}), Row(2, 0, {{0, 2}, {2, 2}, {2, 2}, {4, 2}, {4, 2}}),
              Row(1, 0, {{0, 4}, {2, 4}, {2, 4}})})},
      // Rows 0 and 1 lie below the picture: skipped, but their ends are still stepped.
      {"partly below the picture", {{{0, -2, -89, 0, 0}, {4, 0, -89, 4, 2}, {0, 2, -89, 0, 4}}},
       Row(5, 0, {{0, 4}, {2, 4}, {2, 4}})},
      {"the walk stops at the last row", {{{0, 4, -89, 0, 0}, {4, 6, -89, 4, 2}, {0, 8, -89, 0, 4}}},
       Merge({Row(1, 0, {{0, 2}, {2, 2}, {2, 2}}), Row(0, 0, {{0, 2}, {2, 2}, {2, 2}, {4, 2}, {4, 2}})})},
      // Ends at x + 0.5 = 1.5 start at round(1.5) = 2.
      {"one column right", {{{1, 0, -89, 0, 0}, {5, 2, -89, 4, 2}, {1, 4, -89, 0, 4}}},
       Merge({Row(5, 2, {{0, 2}, {2, 2}, {2, 2}}), Row(4, 2, {{0, 2}, {2, 2}, {2, 2}, {4, 2}, {4, 2}}),
              Row(3, 2, {{0, 4}, {2, 4}, {2, 4}})})},
      // Edges less than a row high do not move their ends: the one row has an empty span.
      {"sliver less than a row high", {{{0, 0, -89, 0, 0}, {4, 0.75f, -89, 4, 0}, {0, 0.75f, -89, 0, 0}}}, {}},
      {"all corners on one row", {{{0, 3, -89, 0, 0}, {7, 3, -89, 7, 0}, {3, 3, -89, 3, 0}}}, {}},
      {"entirely above the picture", {{{0, 6, -89, 0, 0}, {7, 7, -89, 7, 0}, {3, 9, -89, 3, 0}}}, {}},
  };
  auto texture = MakeTexture();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = MakeDestination(8, 6);
    DrawTriangle(*s, *texture, c.corners);
    EXPECT_EQ(Changed(*s), c.expected);
  }
}

TEST(TextureTriangle, CornerOrderDoesNotMatterAndTheCornersAreLeftAlone) {
  auto texture = MakeTexture();
  auto reference = MakeDestination(8, 6);
  DrawTriangle(*reference, *texture, Pointed);
  std::array<int, 3> order = {0, 1, 2};
  do {
    std::array<Corner, 3> c = {Pointed[order[0]], Pointed[order[1]], Pointed[order[2]]};
    const auto before = c;
    auto s = MakeDestination(8, 6);
    s->DrawTextureTriangle(c[0].x, c[0].y, c[0].z, c[1].x, c[1].y, c[1].z, c[2].x, c[2].y, c[2].z, c[0].u, c[0].v,
                           c[1].u, c[1].v, c[2].u, c[2].v, *texture);
    EXPECT_EQ(Changed(*s), Changed(*reference)) << order[0] << order[1] << order[2];
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(c[k].x, before[k].x);
      EXPECT_EQ(c[k].y, before[k].y);
      EXPECT_EQ(c[k].z, before[k].z);
      EXPECT_EQ(c[k].u, before[k].u);
      EXPECT_EQ(c[k].v, before[k].v);
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(TextureTriangle, LargeTriangleCoversTheSurface) {
  // Every corner maps to texel (0, 0) at depth 0: the positions are exactly
  // 0.5 everywhere and round to 0, so each pixel shows texel (0, 0).
  auto texture = MakeTexture();
  auto s = MakeDestination(8, 6);
  DrawTriangle(*s, *texture, {{{-1000, -10, 0, 0, 0}, {1000, -10, 0, 0, 0}, {0, 1000, 0, 0, 0}}});
  Pixels all;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) all[{x, y}] = Texel(0, 0);
  EXPECT_EQ(Changed(*s), all);
}

TEST(TextureTriangle, FarAwayOrDegenerateCornersReturnWithoutDrawing) {
  // A row position of −3.68e11 no longer changes when a row of 8 is added:
  // such a walk can never reach the picture.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<std::array<Corner, 3>> cases = {
      {{{0, -1e9f, -89, 0, 0}, {4, 2, -89, 4, 2}, {0, 4, -89, 0, 4}}},
      {{{0, -inf, -89, 0, 0}, {4, 2, -89, 4, 2}, {0, 4, -89, 0, 4}}},
      {{{0, nan, -89, 0, 0}, {4, nan, -89, 4, 2}, {0, nan, -89, 0, 4}}},
      {{{nan, 0, -89, 0, 0}, {nan, 2, -89, 4, 2}, {nan, 4, -89, 0, 4}}},
      {{{0, 1e30f, -89, 0, 0}, {4, 2e30f, -89, 4, 2}, {0, 3e30f, -89, 0, 4}}},
  };
  auto texture = MakeTexture();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    auto s = MakeDestination(8, 6);
    DrawTriangle(*s, *texture, cases[i]);
    EXPECT_TRUE(Changed(*s).empty());
  }
}

TEST(TextureSpan, EyeDistanceMakesDepthsPerspective) {
  // From z = 0 (q = 1/90) to z = 90 (q = 1/180): the texture advances faster along
  // the far part of the span than an affine mapping would have it.
  auto texture = MakeTexture();
  auto s = MakeDestination(16, 1);
  const float qNear = 1.0f / (0.0f + 90.0f), qFar = 1.0f / (90.0f + 90.0f);
  // u from 0 to 13 over x from 0 to 13: u(x) = 13x / (26 − x), rounded; no value lies near a tie.
  s->DrawTextureSpan(0, *texture, 0, 13, 0, 13 * qFar, 0, 0, qNear, qFar);
  Pixels expected;
  for (int x = 0; x <= 13; ++x) expected[{x, 0}] = Texel(static_cast<int>(std::nearbyint(13.0 * x / (26 - x))), 0);
  EXPECT_EQ(Changed(*s), expected);
}

TEST(TextureTriangle, PaddedScreenRowsGiveTheSamePictureAsAMemorySurface) {
  // 5 pixels of 2 bytes: the toolkit pads each screen row to 12 bytes.
  auto texture = MakeTexture();
  TScreen64 screen(5, 6, 15);
  Clear(screen);
  auto memory = MakeDestination(5, 6);
  DrawTriangle(screen, *texture, Pointed);
  DrawTriangle(*memory, *texture, Pointed);
  EXPECT_FALSE(Changed(*memory).empty());
  EXPECT_EQ(Changed(screen), Changed(*memory));
}
