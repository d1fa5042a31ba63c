// Grey copies: grey value per depth, clipping (the last column stays), depth
// test, tint masks, brightness and the source's key.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "graph64/graph64.h"
#include "tests/graph64/ImageFixtures.h"

namespace {

// Checks the grey copy of one surface onto another, plain (DrawGray) and tinted (DrawGrayTint), by
// reading pixels back from tiny surfaces. Where untouched pixels must be told from drawn ones, the
// destination is filled first, often with the sentinel, then drawn on and compared. PixelOfGray
// and PackedGray work as a pair: one builds a source pixel of a chosen grey level, the other the
// pixel expected for it, so tests can reason in levels instead of colours. The last column of the
// overlap stays undrawn, so a source needs at least two visible columns before anything shows.
constexpr uint32_t kSentinel32 = 0x00ABCDEF;
constexpr uint32_t kSentinel16 = 0x5A5A;

// Neither sentinel can be a plain grey result, because its channels differ: 0x5A5A splits into 22,
// 18, 26 at depth 15 and 11, 18, 26 at depth 16. The 2-byte depths need their own value, since
// 0x00ABCDEF does not fit in 16 bits and would not read back equal.
uint32_t Sentinel(uint16_t depth) { return depth == 32 ? kSentinel32 : kSentinel16; }

// DrawGray of a 2 x 1 source whose left pixel is given; the right one is the
// last column and is never drawn.
uint32_t GrayOf(uint16_t depth, uint32_t pixel) {
  TBitmap64 src(2, 1, depth);
  src.PutPixel(0, 0, pixel);
  // The last column holds the same colour as the first, so drawing it by mistake would replace the
  // sentinel and fail the check below.
  src.PutPixel(1, 0, pixel);
  TBitmap64 dst(2, 1, depth);
  g64test::Fill(dst, Sentinel(depth));
  dst.DrawGray(0, 0, src);
  EXPECT_EQ(dst.GetPixel(1, 0), Sentinel(depth)) << "last column drawn";
  return dst.GetPixel(0, 0);
}

TEST(DrawGray, GreyValuePerDepth) {
  struct Case {
    uint16_t depth;
    uint32_t pixel, gray;
  };
  // At depth 15 the grey is (4 x red + 4 x green) mod 256, div 8; at depth 16 it is the mean of
  // red and the top five green bits, rounded down. At depth 32 red and green give half of their
  // value each, and blue only its highest bit: 0xFF adds 1, 0x7F adds 0.
  const Case cases[] = {
      {15, 0x7FFF, 0x7FFF},  // white stays white
      {15, 0x001F, 0x0000},  // blue does not count
      {15, 0x7C00, 0x3DEF},  // (31 + 0) div 2 = 15
      {15, 0x03E0, 0x3DEF},
      {15, 0x0421, 0x0421},  // (1 + 1) div 2 = 1
      {15, 0x8000, 0x4210},  // bit 15 reaches red unmasked: 4 x 32 = 128, div 8 = 16
      {15, 0xFC00, 0x7FFF},  // 4 x 63 = 252, div 8 = 31
      {15, 0xFFFF, 0x3DEF},  // (252 + 124) mod 256 = 120, div 8 = 15
      {16, 0xFFE0, 0xFFDF},  // grey 31: green field 62, not 63
      {16, 0x001F, 0x0000},
      {16, 0xF800, 0x7BCF},
      {16, 0x07E0, 0x7BCF},  // top five of six green bits
      {16, 0x0020, 0x0000},  // the lowest green bit is dropped
      {32, 0x00FFFFFF, 0x00FFFFFF},  // 127 + 127 + 1
      {32, 0x000000FF, 0x00010101},
      {32, 0x0000007F, 0x00000000},
      {32, 0x00FF0000, 0x007F7F7F},
      {32, 0xFF000000, 0x00000000},  // the top byte is no channel
      {32, 0x00030500, 0x00030303},  // 1 + 2
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GrayOf(c.depth, c.pixel), c.gray) << c.depth << " 0x" << std::hex << c.pixel;
  }
}

// A source pixel whose grey value is k, and the packed grey pixel k.
uint32_t PixelOfGray(uint16_t depth, uint32_t k) {
  // Blue is left at 0. Equal red and green average to k at 15 bits; at 16 bits green is 2k because
  // its lowest bit is dropped. At 32 bits red alone carries 2k and is halved, so k must not exceed
  // 127 there, or the shift spills into the top byte.
  switch (depth) {
    case 15: return k << 10 | k << 5;
    case 16: return k << 11 | (2 * k) << 5;
    default: return (2 * k) << 16;
  }
}
uint32_t PackedGray(uint16_t depth, uint32_t k) {
  switch (depth) {
    case 15: return k << 10 | k << 5 | k;
    // Green is shifted by 6, not 5, so the lowest bit of its six-bit field stays 0: k = 31 gives
    // 0xFFDF, not 0xFFFF.
    case 16: return k << 11 | k << 6 | k;
    default: return k << 16 | k << 8 | k;
  }
}

// An empty range, written as 0, 0, 0, 0, means the placement draws nothing.
struct ClipCase {
  int32_t x, y;
  int32_t x0, x1, y0, y1;  // destination pixels drawn: [x0, x1) x [y0, y1)
};

// The column left out is the last one of the visible overlap, not of the source. At x = 3 the
// source covers 3 to 6, the destination ends at 5, and columns 3 and 4 are drawn. At x = -3 only
// one column is visible, so none is drawn. Rows have no such exception: y = 4 still draws row 4.
// The INT32 extremes catch a position plus size that overflows.
TEST(DrawGray, ClipsAndLeavesTheLastColumn) {
  // Destination 6 x 5, source 4 x 3.
  const ClipCase cases[] = {
      {1, 1, 1, 4, 1, 4},   {2, 0, 2, 5, 0, 3},   {-2, 0, 0, 1, 0, 3},  {-3, 0, 0, 0, 0, 0}, {-4, 0, 0, 0, 0, 0},
      {-5, 0, 0, 0, 0, 0},  {4, 0, 4, 5, 0, 3},   {5, 0, 0, 0, 0, 0},   {6, 0, 0, 0, 0, 0},  {3, 2, 3, 5, 2, 5},
      {0, -2, 0, 3, 0, 1},  {0, -3, 0, 0, 0, 0},  {0, 4, 0, 3, 4, 5},   {0, 5, 0, 0, 0, 0},  {-1, -1, 0, 2, 0, 2},
      {INT32_MAX, 0, 0, 0, 0, 0}, {INT32_MIN, 0, 0, 0, 0, 0}, {0, INT32_MIN, 0, 0, 0, 0},
  };
  for (uint16_t depth : {15, 16, 32}) {
    TBitmap64 src(4, 3, depth);
    // Every source pixel gets its own level, 1 to 12, so a copy shifted by a row or a column
    // cannot pass.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) src.PutPixel(x, y, PixelOfGray(depth, static_cast<uint32_t>(1 + x + 4 * y)));
    for (const ClipCase& c : cases) {
      TBitmap64 dst(6, 5, depth);
      g64test::Fill(dst, Sentinel(depth));
      dst.DrawGray(c.x, c.y, src);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
          const bool drawn = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
          // The source pixel is found by subtracting the placement: at (-1, -1), destination pixel
          // (0, 0) shows source (1, 1), level 1 + 1 + 4 = 6.
          const uint32_t expected =
              drawn ? PackedGray(depth, static_cast<uint32_t>(1 + (x - c.x) + 4 * (y - c.y))) : Sentinel(depth);
          ASSERT_EQ(dst.GetPixel(x, y), expected)
              << "depth " << depth << " at (" << c.x << "," << c.y << "), pixel (" << x << "," << y << ")";
        }
    }
  }
}

// Columns 1 to 10 are covered and 1 to 9 change, in both rows. White maps to itself, so one value
// serves as source and expected result.
TEST(DrawGray, TenPixelSourceChangesNineColumns) {
  TBitmap64 src(10, 2, 15);
  g64test::Fill(src, 0x7FFF);
  TBitmap64 dst(12, 4, 15);
  g64test::Fill(dst, 0);
  dst.DrawGray(1, 1, src);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 12; ++x)
      EXPECT_EQ(dst.GetPixel(x, y), (y >= 1 && y <= 2 && x >= 1 && x <= 9) ? 0x7FFFu : 0u) << x << "," << y;
}

// Clipping comes before the depth test. At x = 4 two columns overlap and one would be drawn, so
// the mismatch raises; at x = 5 the single overlapping column is the undrawn one, so the call
// returns quietly.
TEST(DrawGray, DepthMismatchRaisesOnlyWhenSomethingWouldBeDrawn) {
  struct Case {
    const char* what;
    uint16_t srcDepth, dstDepth;
    int32_t x, y;
    bool raises;
  };
  const Case cases[] = {
      {"15 onto 16, same bytes per pixel", 15, 16, 0, 0, true},
      {"16 onto 15", 16, 15, 1, 1, true},
      {"32 onto 15", 32, 15, 0, 0, true},
      {"two columns overlap", 15, 32, 4, 0, true},
      {"one column overlaps", 15, 32, 5, 0, false},
      {"one column overlaps on the left", 15, 32, -3, 0, false},
      {"misses to the right", 15, 32, 6, 0, false},
      {"misses below", 15, 32, 0, 4, false},
      {"ends at the top edge", 15, 32, 0, -2, false},
  };
  using Draw = void (*)(TBitmap64&, int32_t, int32_t, TBitmap64&);
  // Both copies share one signature here, so each case runs through the plain and the tinted path.
  const Draw draws[] = {[](TBitmap64& d, int32_t x, int32_t y, TBitmap64& s) { d.DrawGray(x, y, s); },
                        [](TBitmap64& d, int32_t x, int32_t y, TBitmap64& s) { d.DrawGrayTint(x, y, s, 1, 1, 1, 9); }};
  for (const Draw draw : draws) {
    for (const Case& c : cases) {
      TBitmap64 src(4, 2, c.srcDepth);
      g64test::Fill(src, 0x1234);
      TBitmap64 dst(6, 4, c.dstDepth);
      g64test::Fill(dst, 0x0F0F);
      const auto before = g64test::Snap(dst);
      if (c.raises) {
        try {
          draw(dst, c.x, c.y, src);
          ADD_FAILURE() << c.what << ": nothing raised";
        } catch (const EInOutError&) {
          ADD_FAILURE() << c.what << ": raised a file error";
        } catch (const Exception& e) {
          EXPECT_STREQ(e.what(), "Sorry, can't ....") << c.what;
        }
      } else {
        EXPECT_NO_THROW(draw(dst, c.x, c.y, src)) << c.what;
      }
      // Checked after a raise as well: the depth test must come before the first write, leaving no
      // partly drawn destination.
      EXPECT_EQ(g64test::Snap(dst), before) << c.what;
    }
  }
}

TEST(DrawGrayTint, ChannelMasksPerDepth) {
  struct Case {
    uint16_t depth;
    int32_t r, g, b;
    uint32_t expected;  // of a white pixel, brightness 0
  };
  // Each flag multiplies its channel's field mask, and the packed grey is ANDed with the sum. A
  // red flag of 2 at depth 15 gives 0x7C00 x 2 = 0xF800, and 0x7FFF & 0xF800 = 0x7800. Green at
  // depth 16 gives 0x07C0 because the packed grey has that field's lowest bit clear.
  const Case cases[] = {
      {15, 1, 0, 0, 0x7C00},     {15, 0, 1, 0, 0x03E0},   {15, 0, 0, 1, 0x001F},   {15, 1, 1, 0, 0x7FE0},
      {15, 0, 1, 1, 0x03FF},     {15, 1, 0, 1, 0x7C1F},   {15, 1, 1, 1, 0x7FFF},   {15, 0, 0, 0, 0x0000},
      {15, 2, 0, 0, 0x7800},     // a flag of 2 doubles the field mask
      {16, 1, 0, 0, 0xF800},     {16, 0, 1, 0, 0x07C0},   {16, 0, 0, 1, 0x001F},   {16, 1, 1, 1, 0xFFDF},
      {16, 1, 1, 0, 0xFFC0},     {32, 1, 0, 0, 0xFF0000}, {32, 0, 1, 0, 0x00FF00}, {32, 0, 0, 1, 0x0000FF},
      {32, 1, 1, 1, 0xFFFFFF},   {32, 1, 0, 1, 0xFF00FF},
  };
  for (const Case& c : cases) {
    TBitmap64 src(2, 1, c.depth);
    g64test::Fill(src, c.depth == 32 ? 0xFFFFFF : (c.depth == 16 ? 0xFFFF : 0x7FFF));
    TBitmap64 dst(2, 1, c.depth);
    g64test::Fill(dst, Sentinel(c.depth));
    dst.DrawGrayTint(0, 0, src, c.r, c.g, c.b, 0);
    EXPECT_EQ(dst.GetPixel(0, 0), c.expected) << c.depth << " flags " << c.r << c.g << c.b;
    EXPECT_EQ(dst.GetPixel(1, 0), Sentinel(c.depth));
  }
}

TEST(DrawGrayTint, BrightnessIsAddedAndSaturated) {
  struct Case {
    uint16_t depth;
    uint32_t grayIn;
    uint8_t brightness;
    uint32_t grayOut;
  };
  // Brightness counts in grey levels of the depth, up to 31 or 255. The pairs sit on both sides of
  // the limit: 20 + 11 = 31 fits, 20 + 12 is held at 31. The sum needs more than a byte: 31 + 255
  // = 286 would wrap to 30.
  const Case cases[] = {
      {15, 0, 40, 31},   {15, 10, 5, 15},   {15, 31, 255, 31}, {15, 20, 11, 31}, {15, 20, 12, 31},
      {16, 10, 21, 31},  {16, 10, 22, 31},  {16, 3, 0, 3},     {32, 200, 100, 255}, {32, 20, 0, 20},
      {32, 254, 1, 255}, {32, 254, 255, 255}, {32, 0, 255, 255}, {32, 2, 7, 9},
  };
  for (const Case& c : cases) {
    TBitmap64 src(2, 1, c.depth);
    // For 32 bits red and green at grayIn each: grey grayIn for even values up to 254.
    g64test::Fill(src, c.depth == 32 ? (c.grayIn << 16 | c.grayIn << 8) : PixelOfGray(c.depth, c.grayIn));
    TBitmap64 dst(2, 1, c.depth);
    dst.DrawGrayTint(0, 0, src, 1, 1, 1, c.brightness);
    EXPECT_EQ(dst.GetPixel(0, 0), PackedGray(c.depth, c.grayOut))
        << c.depth << " grey " << c.grayIn << " + " << int(c.brightness);
  }
}

TEST(DrawGrayTint, FullBrightnessOnASingleChannel) {
  TBitmap64 src(3, 1, 15);
  // With a black source all the light comes from brightness: 0 + 40 is held at 31, then the masks
  // keep only green. Red and blue staying 0 shows that brightness does not bypass the masks.
  g64test::Fill(src, 0);
  TBitmap64 dst(3, 1, 15);
  dst.DrawGrayTint(0, 0, src, 0, 1, 0, 40);
  EXPECT_EQ(dst.GetPixel(0, 0), 0x03E0u);
  EXPECT_EQ(dst.GetPixel(1, 0), 0x03E0u);
}

TEST(GrayCopies, KeyedSourcePixelsLeaveTheDestination) {
  struct Case {
    uint16_t depth;
    uint32_t key, keyed, drawn;
  };
  // 2-byte pixels compare with the low 16 bits of the key, 4-byte pixels with all 32.
  const Case cases[] = {{15, 0x17C00, 0x7C00, 0x0000}, {16, 0xF800, 0xF800, 0xF801},
                        {32, 0x80FF0000, 0x80FF0000, 0x00FF0000}};
  // The drawn pixel is a near miss of the key where that matters: 0xF801 differs from 0xF800 in
  // one bit, and 0x00FF0000 from 0x80FF0000 only in the top byte, which the grey value ignores but
  // the key comparison does not.
  for (const Case& c : cases) {
    for (bool tint : {false, true}) {
      TBitmap64 src(3, 1, c.depth);
      src.PutPixel(0, 0, c.keyed);
      src.PutPixel(1, 0, c.drawn);
      src.Transparent = true;
      src.TransparentColor = c.key;
      TBitmap64 dst(3, 1, c.depth);
      g64test::Fill(dst, Sentinel(c.depth));
      if (tint)
        dst.DrawGrayTint(0, 0, src, 1, 1, 1, 0);
      else
        dst.DrawGray(0, 0, src);
      EXPECT_EQ(dst.GetPixel(0, 0), Sentinel(c.depth)) << c.depth << (tint ? " tint" : "");
      EXPECT_NE(dst.GetPixel(1, 0), Sentinel(c.depth)) << c.depth << (tint ? " tint" : "");
      // Without the flag the key means nothing.
      src.Transparent = false;
      // The first draw left this pixel at the sentinel, so the same destination can be reused: a
      // change now can only come from switching the flag off.
      dst.DrawGray(0, 0, src);
      EXPECT_NE(dst.GetPixel(0, 0), Sentinel(c.depth)) << c.depth;
    }
  }
}

TEST(GrayCopies, OtherPixelSizesDrawNothing) {
  for (uint16_t depth : {8, 24}) {
    TBitmap64 src(3, 2, depth);
    // Filling by Pitch covers row padding too, so the whole block has known contents. The two
    // fills differ, so copied bytes would show.
    std::memset(src.Bits, 0xFF, static_cast<size_t>(src.Pitch) * 2);
    TBitmap64 dst(3, 2, depth);
    std::memset(dst.Bits, 0x11, static_cast<size_t>(dst.Pitch) * 2);
    const auto before = g64test::Snap(dst);
    // Source and destination have equal depth, so the depth test does not raise, and the calls
    // must return without writing.
    dst.DrawGray(0, 0, src);
    dst.DrawGrayTint(0, 0, src, 1, 1, 1, 200);
    EXPECT_EQ(g64test::Snap(dst), before) << depth;
  }
}

TEST(GrayCopies, SurfaceOntoItselfReadsEachPixelBeforeWritingIt) {
  TBitmap64 s(3, 1, 15);
  s.PutPixel(0, 0, 0x7C00);
  s.PutPixel(1, 0, 0x03E0);
  s.PutPixel(2, 0, 0x001F);
  // At offset (0, 0) each pixel is its own source. The blue last column would turn black if it
  // were drawn, so keeping 0x001F shows that it is skipped here too.
  s.DrawGray(0, 0, s);
  EXPECT_EQ(s.GetPixel(0, 0), 0x3DEFu);
  EXPECT_EQ(s.GetPixel(1, 0), 0x3DEFu);
  EXPECT_EQ(s.GetPixel(2, 0), 0x001Fu);
}

}  // namespace
