// Construction, sizing, addressing and colour packing of memory surfaces.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "graph64/graph64.h"

namespace {

// The layout expected of a memory surface at one depth. The depths 8 and 12 have zero masks and
// shifts, though 12 still takes 2 bytes a pixel.
struct DepthLayout {
  uint16_t depth;
  int32_t bytes;
  uint32_t red, green, blue;
  uint8_t redShift, greenShift;
};

class SurfaceDepth : public testing::TestWithParam<DepthLayout> {};

// A 0x0 surface owns no pixel block, so Bits is null while the depth, masks and shifts are already
// set.
TEST_P(SurfaceDepth, ConstructorSetsLayoutMasksAndDefaults) {
  const DepthLayout& l = GetParam();
  TBitmap64 s(0, 0, l.depth);
  EXPECT_EQ(s.BitsPerPixel, l.depth);
  EXPECT_EQ(s.GetBitsPerPixel(), l.depth);
  EXPECT_EQ(s.BytesPerPixel, l.bytes);
  EXPECT_EQ(s.Width, 0);
  EXPECT_EQ(s.Height, 0);
  EXPECT_EQ(s.Pitch, 0);
  EXPECT_EQ(s.Bits, nullptr);
  EXPECT_EQ(s.RedMask, l.red);
  EXPECT_EQ(s.GreenMask, l.green);
  EXPECT_EQ(s.BlueMask, l.blue);
  EXPECT_EQ(s.RedShift, l.redShift);
  EXPECT_EQ(s.GreenShift, l.greenShift);
  EXPECT_EQ(s.BlueShift, 0);
  EXPECT_EQ(s.TransparentColor, 0u);
  EXPECT_FALSE(s.Transparent);
  EXPECT_FALSE(s.SharedBits);
  EXPECT_EQ(s.Palette, nullptr);
}

// Memory rows follow each other without a gap, 9 bytes apart for 3 pixels at 24 bits, so Pitch
// alone leads from row to row.
TEST_P(SurfaceDepth, SizedSurfaceHasUnpaddedBottomUpRows) {
  const DepthLayout& l = GetParam();
  TBitmap64 s(3, 5, l.depth);
  ASSERT_NE(s.Bits, nullptr);
  EXPECT_EQ(s.Pitch, 3 * l.bytes);
  for (int32_t y = 0; y < 5; ++y) EXPECT_EQ(s.RowAddress(y), s.Bits + (4 - y) * s.Pitch) << "row " << y;
}

INSTANTIATE_TEST_SUITE_P(Depths, SurfaceDepth,
                         testing::Values(DepthLayout{8, 1, 0, 0, 0, 0, 0},
                                         DepthLayout{15, 2, 0x7C00, 0x03E0, 0x001F, 10, 5},
                                         DepthLayout{16, 2, 0xF800, 0x07E0, 0x001F, 11, 5},
                                         DepthLayout{24, 3, 0xFF0000, 0x00FF00, 0x0000FF, 16, 8},
                                         DepthLayout{32, 4, 0xFF0000, 0x00FF00, 0x0000FF, 16, 8},
                                         DepthLayout{12, 2, 0, 0, 0, 0, 0}),
                         [](const testing::TestParamInfo<DepthLayout>& param) {
                           // Names must be unique and made of letters, digits or underscores; each
                           // depth occurs once in the list, giving names such as Depth15.
                           return "Depth" + std::to_string(param.param.depth);
                         });

// Starts empty so that the pitch and the block come from SetSize and not from the constructor.
TEST(Surface, ApplicationScreenSizeRowsAreStoredBottomUp) {
  TBitmap64 s(0, 0, 15);
  s.SetSize(368, 289);
  EXPECT_EQ(s.Pitch, 736);
  EXPECT_EQ(s.RowAddress(0), s.Bits + 288 * 736);
  EXPECT_EQ(s.RowAddress(288), s.Bits);
}

// Asking for the size already in force must not allocate again, or row pointers taken earlier
// would go stale and the pixels could be lost.
TEST(Surface, SetSizeToTheCurrentSizeKeepsBlockAndPixels) {
  TBitmap64 s(4, 3, 15);
  s.PutPixel(1, 2, 0x1234);
  uint8_t* before = s.Bits;
  s.SetSize(4, 3);
  s.SetWidth(4);
  s.SetHeight(3);
  EXPECT_EQ(s.Bits, before);
  EXPECT_EQ(s.GetPixel(1, 2), 0x1234u);
}

// Each case starts from a 4x3 surface. A size of zero in one direction leaves the other as asked:
// SetHeight(0) keeps the width 4 and the pitch 16, but there is no block.
TEST(Surface, ResizingTakesTheNewSizeAndPitch) {
  struct Case {
    const char* what;
    void (*resize)(TBitmap64&);
    int32_t width, height;
  };
  const Case cases[] = {
      {"SetSize", [](TBitmap64& s) { s.SetSize(7, 2); }, 7, 2},
      {"SetWidth", [](TBitmap64& s) { s.SetWidth(9); }, 9, 3},
      {"SetHeight", [](TBitmap64& s) { s.SetHeight(6); }, 4, 6},
      {"SetSize to nothing", [](TBitmap64& s) { s.SetSize(0, 0); }, 0, 0},
      {"SetSize zero width", [](TBitmap64& s) { s.SetSize(0, 8); }, 0, 8},
      {"SetHeight zero", [](TBitmap64& s) { s.SetHeight(0); }, 4, 0},
  };
  for (const Case& c : cases) {
    TBitmap64 s(4, 3, 32);
    c.resize(s);
    EXPECT_EQ(s.Width, c.width) << c.what;
    EXPECT_EQ(s.Height, c.height) << c.what;
    EXPECT_EQ(s.Pitch, 4 * c.width) << c.what;
    EXPECT_EQ(s.Bits == nullptr, c.width == 0 || c.height == 0) << c.what;
    // The whole new block is usable (the sanitizer build catches a short one).
    if (s.Bits != nullptr) std::memset(s.Bits, 0xAB, static_cast<size_t>(s.Pitch) * s.Height);
  }
}

// The surface is pointed by hand at 24 bytes it does not own, 3 rows of 8. With SharedBits set,
// each resize is ignored, even the one to nothing. The vector is declared first and so outlives
// the surface.
TEST(Surface, SharedBlockIsNeverResized) {
  std::vector<uint8_t> foreign(4 * 3 * 2, 0x5A);
  TBitmap64 s(0, 0, 15);
  s.Bits = foreign.data();
  s.Width = 4;
  s.Height = 3;
  s.Pitch = 8;
  s.SharedBits = true;
  s.SetSize(10, 10);
  s.SetWidth(1);
  s.SetHeight(1);
  s.SetSize(0, 0);
  EXPECT_EQ(s.Bits, foreign.data());
  EXPECT_EQ(s.Width, 4);
  EXPECT_EQ(s.Height, 3);
  EXPECT_EQ(s.Pitch, 8);
  // Destroying the surface leaves the foreign block alone (the sanitizer would report a bad free).
}

// The address is the row's start plus x times the pixel size: (4, 2) at 15 bits gives 8.
// Coordinates equal to the width or height are already outside, and 24 and 12 bits give null even
// at (0, 0).
TEST(Surface, PixelAddressPerDepthAndEdge) {
  struct Case {
    uint16_t depth;
    int32_t x, y;
    int offsetFromRow;  // -1: nil
  };
  const Case cases[] = {
      {8, 2, 1, 2},    {15, 2, 1, 4},   {16, 2, 1, 4},   {32, 2, 1, 8},   {24, 2, 1, -1},  {24, 0, 0, -1},
      {12, 0, 0, -1},  {15, 5, 0, -1},  {15, 0, 3, -1},  {15, -1, 0, -1}, {15, 0, -1, -1}, {15, 4, 2, 8},
      {32, 4, 2, 16},  {8, 4, 0, 4},
  };
  for (const Case& c : cases) {
    TBitmap64 s(5, 3, c.depth);
    uint8_t* p = s.PixelAddress(c.x, c.y);
    if (c.offsetFromRow < 0) {
      EXPECT_EQ(p, nullptr) << c.depth << " (" << c.x << "," << c.y << ")";
    } else {
      EXPECT_EQ(p, s.RowAddress(c.y) + c.offsetFromRow) << c.depth << " (" << c.x << "," << c.y << ")";
    }
  }
}

// The 15-bit depth stores a full 16-bit word, so 0x12345 becomes 0x2345.
TEST(Surface, PutPixelStoresTheDepthsLowBitsAndClips) {
  struct Case {
    uint16_t depth;
    uint32_t color, stored;
  };
  const Case cases[] = {{8, 0x1FF, 0xFF}, {15, 0x12345, 0x2345}, {16, 0xABCDE, 0xBCDE}, {32, 0xDEADBEEF, 0xDEADBEEF}};
  for (const Case& c : cases) {
    TBitmap64 s(3, 2, c.depth);
    std::memset(s.Bits, 0, static_cast<size_t>(s.Pitch) * 2);
    s.PutPixel(2, 0, c.color);
    EXPECT_EQ(s.GetPixel(2, 0), c.stored) << c.depth;
    s.PutPixel(-1, 0, c.color);
    s.PutPixel(3, 0, c.color);
    s.PutPixel(0, 2, c.color);
    EXPECT_EQ(s.GetPixel(-1, 0), 0u);
    EXPECT_EQ(s.GetPixel(3, 0), 0u);
    // No stored value contains a zero byte, so the count must equal the pixel size. A store at x =
    // -1 in row 0 would land at the end of row 1, which lies just before it in memory, and raise
    // the count.
    int nonzero = 0;
    for (int i = 0; i < s.Pitch * 2; ++i) nonzero += s.Bits[i] != 0;
    EXPECT_EQ(nonzero, c.depth == 32 ? 4 : (c.depth == 8 ? 1 : 2)) << c.depth;
  }
}

// The block is filled with 0x11 so that a read would give something other than the 0 expected, and
// a write would show in the 12 bytes.
TEST(Surface, TwentyFourBitPixelsAreNeitherWrittenNorRead) {
  TBitmap64 s(2, 2, 24);
  std::memset(s.Bits, 0x11, 12);
  s.PutPixel(0, 0, 0xFFFFFF);
  EXPECT_EQ(s.GetPixel(0, 0), 0u);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(s.Bits[i], 0x11);
}

// Channels are cut to their width, not rounded. At 15 bits (7, 8, 9) loses 3 bits each and becomes
// 0, 1, 1, packed as 0x0021. At 16 bits green loses only 2, so 4 gives 0x0020 there but 0 at 15
// bits. Without masks, as at 12 bits, the result is 0.
TEST(Surface, MakeColorPerDepth) {
  struct Case {
    uint16_t depth;
    uint8_t r, g, b;
    uint32_t color;
  };
  const Case cases[] = {
      {15, 255, 255, 255, 0x7FFF},   {16, 255, 255, 255, 0xFFFF},   {24, 255, 255, 255, 0xFFFFFF},
      {32, 255, 255, 255, 0xFFFFFF}, {15, 0, 0, 40, 0x0005},        {16, 0, 0, 40, 0x0005},
      {15, 255, 0, 0, 0x7C00},       {16, 255, 0, 0, 0xF800},       {15, 0, 255, 0, 0x03E0},
      {16, 0, 255, 0, 0x07E0},       {16, 0, 4, 0, 0x0020},         {15, 0, 4, 0, 0x0000},
      {15, 7, 8, 9, 0x0021},         {32, 0x12, 0x34, 0x56, 0x123456}, {12, 255, 255, 255, 0},
  };
  for (const Case& c : cases) {
    TBitmap64 s(0, 0, c.depth);
    EXPECT_EQ(s.MakeColor(c.r, c.g, c.b), c.color) << c.depth << ": " << int(c.r) << "," << int(c.g) << ","
                                                    << int(c.b);
  }
}

// Red is the lowest byte of the value. Division drops the fraction toward zero, which a right
// shift would not do for negatives: -1 would then give 255 in all three channels.
TEST(Surface, MakeColorFromReadsToolkitColoursAndTruncatesTowardZero) {
  struct Case {
    int32_t value;
    uint8_t r, g, b;
  };
  const Case cases[] = {
      {0x0000FF, 255, 0, 0},  {0, 0, 0, 0},        {0x123456, 0x56, 0x34, 0x12},
      {-1, 255, 0, 0},         // -1 mod 256 = -1, (-1 div 256) mod 256 = 0, -1 div 65536 = 0
      {-256, 0, 255, 0},       // -256 div 256 = -1
      {0x01000000, 0, 0, 0},   // 256 as blue keeps its low 8 bits
  };
  TBitmap64 s(0, 0, 32);
  // At 32 bits MakeColor keeps every bit of each channel, so a wrong split of the value cannot be
  // hidden by the packing.
  for (const Case& c : cases) EXPECT_EQ(s.MakeColorFrom(c.value), s.MakeColor(c.r, c.g, c.b)) << c.value;
}

// Channels are moved back up to 8 bits with zeros below: 31 becomes 248 and a 6-bit 63 becomes
// 252. At 15 bits the top bit of 0xFFFF is ignored.
TEST(Surface, ColorToRgbPerDepthLeavesLowBitsZero) {
  struct Case {
    uint16_t depth;
    uint32_t color;
    uint8_t r, g, b;
  };
  const Case cases[] = {
      {15, 0x7FFF, 248, 248, 248}, {15, 0xFFFF, 248, 248, 248}, {15, 0x0421, 8, 8, 8},
      {16, 0xFFFF, 248, 252, 248}, {16, 0x0020, 0, 4, 0},       {24, 0x123456, 0x12, 0x34, 0x56},
      {32, 0xFF123456, 0x12, 0x34, 0x56}, {8, 0xFF, 0, 0, 0},   {12, 0xFFF, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TBitmap64 s(0, 0, c.depth);
    // Values that no case expects, so a depth without channels, such as 8 or 12, must really write
    // the zeros.
    TColorTriple t{1, 2, 3};
    s.ColorToRGB(c.color, t);
    EXPECT_EQ(t.Red, c.r) << c.depth << " " << c.color;
    EXPECT_EQ(t.Green, c.g) << c.depth << " " << c.color;
    EXPECT_EQ(t.Blue, c.b) << c.depth << " " << c.color;
  }
}

class PaletteSurface : public testing::Test {
 protected:
  PaletteSurface() : s(0, 0, 8) {
    // An 8-bit surface of this size gets no palette from its constructor, so the fixture supplies
    // the 256 entries that MakeColor searches.
    s.Palette = static_cast<TColorTriple*>(std::calloc(256, sizeof(TColorTriple)));
    // Every entry far from everything tested, unless a test sets it.
    for (int i = 0; i < 256; ++i) s.Palette[i] = TColorTriple{255, 0, 255};
  }
  TBitmap64 s;
};

// Entry 7 matches (10, 10, 10) exactly, while entry 3 comes earlier but is 2² + 10² = 104 away.
// The second colour matches 3 and 9 equally, so a later entry must be strictly nearer to replace
// one found before.
TEST_F(PaletteSurface, NearestEntryWinsAndTiesGoToTheLowerIndex) {
  s.Palette[7] = TColorTriple{10, 10, 10};  // Blue, Green, Red
  s.Palette[3] = TColorTriple{0, 10, 12};
  s.Palette[9] = TColorTriple{0, 10, 12};
  EXPECT_EQ(s.MakeColor(10, 10, 10), 7u);
  EXPECT_EQ(s.MakeColor(12, 10, 0), 3u);
}

// The limit itself is excluded. The result 0 then means that nothing was near enough, although
// entry 0 is itself far from black; callers cannot tell it from a real match at index 0.
TEST_F(PaletteSurface, NothingAtDistanceTenThousandOrMoreIsChosen) {
  s.Palette[5] = TColorTriple{0, 0, 100};  // red 100: squared distance 10000 from black
  EXPECT_EQ(s.MakeColor(0, 0, 0), 0u);
  s.Palette[6] = TColorTriple{0, 0, 99};   // 9801
  EXPECT_EQ(s.MakeColor(0, 0, 0), 6u);
}

TEST(Surface, EightBitMakeColorWithoutPaletteIsZero) {
  TBitmap64 s(0, 0, 8);
  EXPECT_EQ(s.MakeColor(1, 2, 3), 0u);
}

// The bytes are kept, not the pixels: the old 12 bytes, once two rows of 2-byte pixels, become the
// first 12 of 24 and now hold three 4-byte pixels.
TEST(Surface, SetBitsPerPixelResizesKeepingLeadingBytes) {
  TBitmap64 s(3, 2, 15);
  for (int i = 0; i < 12; ++i) s.Bits[i] = static_cast<uint8_t>(i + 1);
  s.SetBitsPerPixel(32);
  EXPECT_EQ(s.BitsPerPixel, 32);
  EXPECT_EQ(s.BytesPerPixel, 4);
  EXPECT_EQ(s.Pitch, 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(s.Bits[i], i + 1);
  std::memset(s.Bits, 0, 24);  // the whole grown block is there
  // Channel masks stay as the constructor set them.
  EXPECT_EQ(s.RedMask, 0x7C00u);
  // Going back to 2 bytes a pixel shrinks the pitch from 12 to 6 again.
  s.SetBitsPerPixel(16);
  EXPECT_EQ(s.BytesPerPixel, 2);
  EXPECT_EQ(s.Pitch, 6);
}

// At 32 bits the 3x2 surface would need 24 bytes and the foreign block has 12, so the request is
// dropped and even the depth stays 15.
TEST(Surface, SetBitsPerPixelNeverChangesThePixelSizeOverAForeignBlock) {
  std::vector<uint8_t> foreign(3 * 2 * 2, 0);
  TBitmap64 s(0, 0, 15);
  s.Bits = foreign.data();
  s.Width = 3;
  s.Height = 2;
  s.Pitch = 6;
  s.SharedBits = true;
  s.SetBitsPerPixel(32);
  EXPECT_EQ(s.BitsPerPixel, 15);
  EXPECT_EQ(s.BytesPerPixel, 2);
  EXPECT_EQ(s.Pitch, 6);
  s.SetBitsPerPixel(16);  // same pixel size: only the depth changes
  EXPECT_EQ(s.BitsPerPixel, 16);
  EXPECT_EQ(s.Bits, foreign.data());
}

// After a right shift by one, the mask clears the bit that each channel passes down into its
// neighbour. At 15 bits 0x7FFF shifts to 0x3FFF and is masked to 0x3DEF, which is 15 in each
// channel. The depths 8 and 24 have no mask and give 0.
TEST(Surface, HalfMaskPerDepth) {
  EXPECT_EQ(HalfMask(15), 0x3DEFu);
  EXPECT_EQ(HalfMask(16), 0xFBEFu);
  EXPECT_EQ(HalfMask(32), 0x7F7F7Fu);
  EXPECT_EQ(HalfMask(8), 0u);
  EXPECT_EQ(HalfMask(24), 0u);
}

}  // namespace
