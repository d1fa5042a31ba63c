// Image files (TGA, Windows bitmap, raw surface, palette) and the two
// whole-surface transforms the loaders use. Every file is written by the test.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>

#include "graph64/PixelConvert.h"
#include "graph64/graph64.h"
#include "tests/graph64/ImageFixtures.h"

namespace {

using g64test::Bytes;
using g64test::Snap;

class ImageFiles : public testing::Test {
 protected:
  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = folder.File(name);
    g64test::WriteFile(path, bytes);
    return path;
  }
  g64test::TempFolder folder;
};

// --- TGA -------------------------------------------------------------------

struct TgaPixelCase {
  uint8_t fileDepth;
  Bytes stored;
  uint16_t surfaceDepth;
  uint32_t expected;
};

TEST_F(ImageFiles, TgaPixelBecomesTheSurfacesFormat) {
  const TgaPixelCase cases[] = {
      {16, {0xCE, 0x39}, 15, 0x39CE},
      {16, {0xCE, 0x39}, 16, 0x738E},
      {16, {0xCE, 0x39}, 32, 0x707070},
      // The attribute bit stays in a 15-bit surface and goes in the others.
      {16, {0xCE, 0xB9}, 15, 0xB9CE},
      {16, {0xCE, 0xB9}, 16, 0x738E},
      {16, {0xCE, 0xB9}, 32, 0x707070},
      {15, {0x1F, 0x7C}, 16, 0xF81F},
      // Stored blue, green, red: red ends up in the red field after the swap.
      {24, {0x10, 0x80, 0xF8}, 15, 0x7E02},
      {24, {0x10, 0x80, 0xF8}, 16, 0xFC02},
      {24, {0x10, 0x80, 0xF8}, 32, 0xF88010},
      {24, {0x00, 0x00, 0xFF}, 15, 0x7C00},
      {24, {0x07, 0x03, 0xFF}, 16, 0xF800},
      // 32-bit files take red from the third byte and are not swapped.
      {32, {0x00, 0x00, 0xFF, 0x80}, 15, 0x7C00},
      {32, {0x00, 0x00, 0xFF, 0x80}, 16, 0xF800},
      {32, {0x00, 0x00, 0xFF, 0x80}, 32, 0x80FF0000},
      {32, {0x10, 0x80, 0xF8, 0x00}, 16, 0xFC02},
      {32, {0x10, 0x84, 0xF8, 0x00}, 15, 0x7E02},
  };
  for (const TgaPixelCase& c : cases) {
    const std::string name = Write("p.tga", g64test::Tga(1, 1, c.fileDepth, c.stored));
    TBitmap64 s(0, 0, c.surfaceDepth);
    s.LoadTGA(name);
    ASSERT_EQ(s.Width, 1);
    ASSERT_EQ(s.Height, 1);
    EXPECT_EQ(s.GetPixel(0, 0), c.expected)
        << "file depth " << int(c.fileDepth) << " into " << c.surfaceDepth << ", got 0x" << std::hex
        << s.GetPixel(0, 0);
  }
}

// Stored pixel i of a 24-bit file: bytes (blue, green, red) = (i*8+1, i*8+2, i*8+3).
Bytes NumberedPixels24(int count) {
  Bytes b;
  for (int i = 0; i < count; ++i) {
    b.push_back(static_cast<uint8_t>(i * 8 + 1));
    b.push_back(static_cast<uint8_t>(i * 8 + 2));
    b.push_back(static_cast<uint8_t>(i * 8 + 3));
  }
  return b;
}
uint32_t NumberedColor32(int i) {
  return static_cast<uint32_t>((i * 8 + 3) << 16 | (i * 8 + 2) << 8 | (i * 8 + 1));
}

TEST_F(ImageFiles, TgaRowOrderFollowsTheOriginBit) {
  struct Case {
    const char* what;
    uint8_t descriptor;
    bool topDown;
  };
  const Case cases[] = {{"bottom-left", 0x00, false}, {"top-left", 0x20, true}, {"other bits ignored", 0x0F, false},
                        {"top-left with attribute bits", 0x28, true}};
  const int w = 3, h = 3;
  for (const Case& c : cases) {
    const std::string name = Write("rows.tga", g64test::Tga(w, h, 24, NumberedPixels24(w * h), c.descriptor));
    TBitmap64 s(0, 0, 32);
    s.LoadTGA(name);
    ASSERT_EQ(s.Width, w);
    ASSERT_EQ(s.Height, h);
    EXPECT_EQ(s.Pitch, 12);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int stored = (c.topDown ? y : h - 1 - y) * w + x;
        EXPECT_EQ(s.GetPixel(x, y), NumberedColor32(stored)) << c.what << " (" << x << "," << y << ")";
      }
  }
}

TEST_F(ImageFiles, SixteenBitTgaWordsAreCopiedIntoFifteenBitSurfaces) {
  Bytes words;
  for (uint32_t v : {0x8001u, 0x7FFEu, 0x1234u, 0xFFFFu}) g64test::Put16(words, v);
  const std::string name = Write("w.tga", g64test::Tga(2, 2, 16, words, 0x21));
  TBitmap64 s(0, 0, 15);
  s.LoadTGA(name);
  // Top-left: the first stored row is row 0.
  EXPECT_EQ(s.GetPixel(0, 0), 0x8001u);
  EXPECT_EQ(s.GetPixel(1, 0), 0x7FFEu);
  EXPECT_EQ(s.GetPixel(0, 1), 0x1234u);
  EXPECT_EQ(s.GetPixel(1, 1), 0xFFFFu);
}

TEST_F(ImageFiles, BackgroundSizedTgaTakesTopLeftFromTheLastStoredRow) {
  const int w = 368, h = 289;
  Bytes pixels(static_cast<size_t>(w) * h * 3, 0x40);
  const size_t topLeft = 317970 - 18;
  pixels[topLeft] = 0;        // blue
  pixels[topLeft + 1] = 0;    // green
  pixels[topLeft + 2] = 255;  // red
  pixels[0] = 0xFF;           // first stored pixel: bottom-left, pure blue
  pixels[1] = pixels[2] = 0;
  const std::string name = Write("screen.tga", g64test::Tga(w, h, 24, pixels));
  TBitmap64 s(0, 0, 15);
  s.LoadTGA(name);
  EXPECT_EQ(s.Width, 368);
  EXPECT_EQ(s.Height, 289);
  EXPECT_EQ(s.Pitch, 736);
  EXPECT_EQ(s.GetPixel(0, 0), 0x7C00u);
  EXPECT_EQ(s.GetPixel(0, 288), 0x001Fu);
  EXPECT_EQ(s.GetPixel(1, 0), 0x2108u);
}

TEST_F(ImageFiles, TgaWithoutConversionTakesTheSizeWithBlackPixels) {
  struct Case {
    uint8_t fileDepth;
    uint16_t surfaceDepth;
  };
  const Case cases[] = {{8, 15}, {8, 32}, {8, 8}, {24, 8}, {24, 24}, {32, 24}, {16, 8}};
  for (const Case& c : cases) {
    const int bytes = c.fileDepth == 8 ? 1 : c.fileDepth / 8;
    const std::string name = Write("n.tga", g64test::Tga(3, 2, c.fileDepth, Bytes(6 * bytes, 0x9C)));
    TBitmap64 s(1, 1, c.surfaceDepth);
    s.LoadTGA(name);
    EXPECT_EQ(s.Width, 3);
    EXPECT_EQ(s.Height, 2);
    ASSERT_TRUE(g64test::Consistent(s));
    for (int i = 0; i < s.Pitch * s.Height; ++i)
      ASSERT_EQ(s.Bits[i], 0) << int(c.fileDepth) << " into " << c.surfaceDepth << " byte " << i;
  }
}

TEST_F(ImageFiles, TgaOfAnotherImageTypeLeavesTheSurfaceAlone) {
  for (uint8_t type : {0, 1, 3, 9, 10}) {
    const std::string name = Write("t.tga", g64test::Tga(4, 4, 24, Bytes(48, 1), 0, type));
    TBitmap64 s(2, 1, 15);
    g64test::Fill(s, 0x1234);
    const auto before = Snap(s);
    s.LoadTGA(name);
    EXPECT_EQ(Snap(s), before) << "image type " << int(type);
  }
}

TEST_F(ImageFiles, TgaImageIdIsNotSkipped) {
  Bytes file = g64test::Tga(1, 1, 16, {0x34, 0x12});
  file[0] = 2;  // an ID of two bytes would start at 18; pixels are still taken from there
  file.push_back(0xAA);
  file.push_back(0xBB);
  TBitmap64 s(0, 0, 15);
  s.LoadTGA(Write("id.tga", file));
  EXPECT_EQ(s.GetPixel(0, 0), 0x1234u);
}

TEST_F(ImageFiles, EmptyTgaGivesASurfaceWithoutBlock) {
  TBitmap64 s(3, 3, 15);
  s.LoadTGA(Write("e.tga", g64test::Tga(0, 7, 24, {})));
  EXPECT_EQ(s.Width, 0);
  EXPECT_EQ(s.Height, 7);
  EXPECT_EQ(s.Bits, nullptr);
  EXPECT_TRUE(g64test::Consistent(s));
}

TEST_F(ImageFiles, MissingOrUnreadableTgaRaisesInOutError) {
  TBitmap64 s(2, 2, 15);
  const auto before = Snap(s);
  EXPECT_THROW(s.LoadTGA(folder.File("missing.tga")), EInOutError);
  EXPECT_THROW(s.LoadTGA(folder.Path().string()), EInOutError);  // a folder
  EXPECT_EQ(Snap(s), before);
}

TEST_F(ImageFiles, HostileTgaRaisesAndChangesNothing) {
  Bytes shortHeader = g64test::Tga(1, 1, 16, {});
  shortHeader.resize(17);
  struct Case {
    const char* what;
    Bytes file;
  };
  const Case cases[] = {
      {"empty file", {}},
      {"header cut short", shortHeader},
      {"65535 x 65535 x 32 in 100 bytes", g64test::Tga(65535, 65535, 32, Bytes(82, 0))},
      {"65535 x 65535 x 8 in 100 bytes", g64test::Tga(65535, 65535, 8, Bytes(82, 0))},
      {"24-bit pixels one byte short", g64test::Tga(3, 2, 24, Bytes(17, 0))},
      {"16-bit pixels one byte short", g64test::Tga(2, 2, 16, Bytes(7, 0))},
      {"unknown depth counts one byte each", g64test::Tga(4, 4, 7, Bytes(15, 0))},
  };
  for (const Case& c : cases) {
    TBitmap64 s(2, 3, 15);
    g64test::Fill(s, 0x5555);
    const auto before = Snap(s);
    EXPECT_THROW(s.LoadTGA(Write("bad.tga", c.file)), EInOutError) << c.what;
    EXPECT_EQ(Snap(s), before) << c.what;
  }
}

TEST_F(ImageFiles, LoadingIntoASharedBlockTakesABlockOfItsOwn) {
  Bytes foreign(2 * 2 * 2, 0x77);
  const Bytes original = foreign;
  TBitmap64 s(0, 0, 15);
  s.Bits = foreign.data();
  s.Width = s.Height = 2;
  s.Pitch = 4;
  s.SharedBits = true;
  s.LoadTGA(Write("s.tga", g64test::Tga(3, 1, 16, {1, 0, 2, 0, 3, 0})));
  EXPECT_FALSE(s.SharedBits);
  EXPECT_NE(s.Bits, foreign.data());
  EXPECT_EQ(s.Width, 3);
  EXPECT_EQ(s.GetPixel(2, 0), 3u);
  EXPECT_EQ(foreign, original);
}

// --- Windows bitmap ----------------------------------------------------------

// Rows of a bitmap, bottom first, each padded with 0xEE up to 4 bytes.
Bytes PaddedRows(const std::vector<Bytes>& rows) {
  Bytes b;
  for (const Bytes& row : rows) {
    b.insert(b.end(), row.begin(), row.end());
    while (b.size() % 4 != 0) b.push_back(0xEE);
  }
  return b;
}

TEST_F(ImageFiles, BmpRowsArePaddedAndStoredBottomFirst) {
  // 3 pixels of 24 bits: 9 bytes and 3 of padding per row.
  const Bytes rows = PaddedRows({{1, 2, 3, 4, 5, 6, 7, 8, 9}, {11, 12, 13, 14, 15, 16, 17, 18, 19}});
  ASSERT_EQ(rows.size(), 24u);
  TBitmap64 s(0, 0, 32);
  s.LoadBMP(Write("a.bmp", g64test::Bmp(3, 2, 24, rows, 24)));
  ASSERT_EQ(s.Width, 3);
  ASSERT_EQ(s.Height, 2);
  EXPECT_EQ(s.Pitch, 12);
  // Row 0 is the last stored row; red comes from the third byte of each pixel.
  EXPECT_EQ(s.GetPixel(0, 0), 0x0D0C0Bu);
  EXPECT_EQ(s.GetPixel(2, 0), 0x131211u);
  EXPECT_EQ(s.GetPixel(0, 1), 0x030201u);
  EXPECT_EQ(s.GetPixel(1, 1), 0x060504u);
  EXPECT_EQ(s.GetPixel(2, 1), 0x090807u);
}

TEST_F(ImageFiles, BmpPixelsPerDepth) {
  struct Case {
    const char* what;
    int32_t width, height;
    uint16_t bits;
    std::vector<Bytes> rows;  // bottom first, unpadded
    uint16_t surfaceDepth;
    std::vector<uint32_t> topDownPixels;
  };
  const Case cases[] = {
      {"16-bit into 15 keeps bit 15", 3, 2, 16, {{0x01, 0x80, 0x02, 0x00, 0x03, 0x00}, {0x1F, 0x7C, 0xE0, 0x03, 0x1F, 0x00}},
       15, {0x7C1F, 0x03E0, 0x001F, 0x8001, 0x0002, 0x0003}},
      {"16-bit as X-5-5-5 into 16", 1, 1, 16, {{0xCE, 0x39}}, 16, {0x738E}},
      {"24-bit one pixel wide", 1, 3, 24, {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}}, 15, {0x001F, 0x03E0, 0x7C00}},
      {"32-bit needs no padding", 2, 1, 32, {{0x00, 0x00, 0xFF, 0x80, 0xFF, 0x00, 0x00, 0x00}}, 32,
       {0x80FF0000, 0x000000FF}},
      {"32-bit into 16", 1, 1, 32, {{0x10, 0x80, 0xF8, 0x00}}, 16, {0xFC02}},
  };
  for (const Case& c : cases) {
    const Bytes rows = PaddedRows(c.rows);
    TBitmap64 s(0, 0, c.surfaceDepth);
    s.LoadBMP(Write("d.bmp", g64test::Bmp(c.width, c.height, c.bits, rows, static_cast<uint32_t>(rows.size()))));
    ASSERT_EQ(s.Width, c.width) << c.what;
    ASSERT_EQ(s.Height, c.height) << c.what;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        EXPECT_EQ(s.GetPixel(x, y), c.topDownPixels[y * c.width + x]) << c.what << " (" << x << "," << y << ")";
  }
}

TEST_F(ImageFiles, BmpVariantsThatStillLoad) {
  const Bytes rows = PaddedRows({{0, 0, 255, 0, 0, 0}, {255, 0, 0, 0, 255, 0}});  // 2 x 2, 24 bits
  Bytes gap(6, 0x99);
  Bytes withGap = gap;
  withGap.insert(withGap.end(), rows.begin(), rows.end());
  Bytes extra = rows;
  extra.insert(extra.end(), 4, 0x77);
  Bytes noLastPadding = rows;
  noLastPadding.resize(rows.size() - 2);
  struct Case {
    const char* what;
    Bytes file;
    bool topDown;
  };
  const Case cases[] = {
      {"image size 0", g64test::Bmp(2, 2, 24, rows, 0), false},
      {"image size larger than the rows", g64test::Bmp(2, 2, 24, extra, 20), false},
      {"pixels after a gap", g64test::Bmp(2, 2, 24, withGap, 16, 60), false},
      {"last row without padding", g64test::Bmp(2, 2, 24, noLastPadding, 0), false},
      {"bit fields", g64test::Bmp(2, 2, 24, rows, 16, 54, 3), false},
      {"negative height: top-down rows", g64test::Bmp(2, -2, 24, rows, 16), true},
  };
  for (const Case& c : cases) {
    TBitmap64 s(0, 0, 15);
    s.LoadBMP(Write("v.bmp", c.file));
    ASSERT_EQ(s.Width, 2) << c.what;
    ASSERT_EQ(s.Height, 2) << c.what;
    const int first = c.topDown ? 0 : 1;  // the surface row showing the first stored row
    EXPECT_EQ(s.GetPixel(0, first), 0x7C00u) << c.what;
    EXPECT_EQ(s.GetPixel(1, first), 0x0000u) << c.what;
    EXPECT_EQ(s.GetPixel(0, 1 - first), 0x001Fu) << c.what;
    EXPECT_EQ(s.GetPixel(1, 1 - first), 0x03E0u) << c.what;
  }
}

TEST_F(ImageFiles, MissingBmpChangesNothingAndRaisesNothing) {
  TBitmap64 s(2, 2, 15);
  g64test::Fill(s, 0x4321);
  const auto before = Snap(s);
  EXPECT_NO_THROW(s.LoadBMP(folder.File("missing.bmp")));
  EXPECT_EQ(Snap(s), before);
}

TEST_F(ImageFiles, CompressedBmpLeavesTheSurfaceAlone) {
  for (uint32_t compression : {1u, 2u, 4u, 5u}) {
    TBitmap64 s(2, 2, 15);
    g64test::Fill(s, 0x4321);
    const auto before = Snap(s);
    s.LoadBMP(Write("c.bmp", g64test::Bmp(2, 2, 8, Bytes(8, 1), 8, 54, compression)));
    EXPECT_EQ(Snap(s), before) << compression;
  }
}

TEST_F(ImageFiles, EightBitBmpTakesTheSizeWithBlackPixels) {
  TBitmap64 s(0, 0, 15);
  s.LoadBMP(Write("8.bmp", g64test::Bmp(3, 2, 8, PaddedRows({{5, 6, 7}, {8, 9, 10}}), 8)));
  EXPECT_EQ(s.Width, 3);
  EXPECT_EQ(s.Height, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(s.GetPixel(x, y), 0u);
}

TEST_F(ImageFiles, HostileBmpRaisesAndChangesNothing) {
  const Bytes rows = PaddedRows({{1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}});  // 3 x 2, 24 bits
  Bytes cut = g64test::Bmp(3, 2, 24, rows, 0);
  cut.resize(53);
  Bytes rowsCut = g64test::Bmp(3, 2, 24, rows, 0);
  rowsCut.resize(54 + 12 + 8);
  struct Case {
    const char* what;
    Bytes file;
  };
  const Case cases[] = {
      {"headers cut short", cut},
      {"rows cut short", rowsCut},
      {"negative width", g64test::Bmp(-3, 2, 24, rows, 24)},
      {"smallest height", g64test::Bmp(3, INT32_MIN, 24, rows, 24)},
      {"huge width", g64test::Bmp(INT32_MAX, 1, 24, rows, 0)},
      {"huge width and height", g64test::Bmp(INT32_MAX, INT32_MAX, 32, rows, 0)},
      {"huge top-down height", g64test::Bmp(1, -INT32_MAX, 32, rows, 0)},
      {"65535 x 65535 in a small file", g64test::Bmp(65535, 65535, 32, rows, 0)},
      {"pixel offset beyond the file", g64test::Bmp(3, 2, 24, rows, 24, 1000)},
      {"largest pixel offset", g64test::Bmp(3, 2, 24, rows, 24, UINT32_MAX)},
      {"image size beyond the file", g64test::Bmp(3, 2, 24, rows, 1000)},
      {"largest image size", g64test::Bmp(3, 2, 24, rows, UINT32_MAX)},
      {"image size smaller than the rows", g64test::Bmp(3, 2, 24, rows, 20)},
      {"no bits per pixel", g64test::Bmp(3, 2, 0, rows, 24)},
      {"bits per pixel beyond the rows", g64test::Bmp(3, 2, 64, rows, 0)},
      // Without rows nothing is read, but the surface could not address such a row.
      {"width near 2^31 and no rows", g64test::Bmp(INT32_MAX - 1, 0, 24, {}, 0)},
      {"8-bit row wider than the surface's pitch", g64test::Bmp(0x40000000, 0, 8, {}, 0)},
  };
  for (const Case& c : cases) {
    TBitmap64 s(2, 3, 15);
    g64test::Fill(s, 0x5555);
    const auto before = Snap(s);
    EXPECT_THROW(s.LoadBMP(Write("bad.bmp", c.file)), EInOutError) << c.what;
    EXPECT_EQ(Snap(s), before) << c.what;
  }
}

TEST_F(ImageFiles, BmpWithoutColumnsGivesASurfaceWithoutBlock) {
  TBitmap64 s(2, 2, 15);
  s.LoadBMP(Write("z.bmp", g64test::Bmp(0, 5, 24, {}, 0)));
  EXPECT_EQ(s.Width, 0);
  EXPECT_EQ(s.Height, 5);
  EXPECT_EQ(s.Bits, nullptr);
}

// --- Raw surface file ------------------------------------------------------------

Bytes RawFile(int32_t width, int32_t height, const Bytes& block) {
  Bytes b(32, 0xFF);  // bytes 0-3 and 12-31 are not read
  g64test::Set32(b, 4, static_cast<uint32_t>(width));
  g64test::Set32(b, 8, static_cast<uint32_t>(height));
  b.insert(b.end(), block.begin(), block.end());
  return b;
}

TEST_F(ImageFiles, RawFileIsTheBlockAsItLiesInMemory) {
  const Bytes block = {1, 0x80, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0xFF};
  for (uint16_t depth : {15, 16}) {
    TBitmap64 s(0, 0, depth);
    s.LoadRaw(Write("r.raw", RawFile(3, 2, block)));
    ASSERT_EQ(s.Width, 3);
    ASSERT_EQ(s.Height, 2);
    EXPECT_EQ(s.Pitch, 6);
    EXPECT_EQ(Bytes(s.Bits, s.Bits + 12), block);
    EXPECT_EQ(s.GetPixel(0, 1), 0x8001u);  // the first bytes are the bottom row
    EXPECT_EQ(s.GetPixel(2, 0), 0xFF06u);
  }
}

TEST_F(ImageFiles, RawFileIsNotReadIntoOtherDepths) {
  const std::string name = Write("r.raw", RawFile(3, 2, Bytes(12, 1)));
  for (uint16_t depth : {8, 24, 32}) {
    TBitmap64 s(1, 1, depth);
    const auto before = Snap(s);
    EXPECT_NO_THROW(s.LoadRaw(name));
    EXPECT_NO_THROW(s.LoadRaw(folder.File("missing.raw")));
    EXPECT_EQ(Snap(s), before) << depth;
  }
}

TEST_F(ImageFiles, RawFileWithoutPixelsNeedsOnlyItsSizeFields) {
  struct Case {
    int32_t width;
    int32_t height;
    size_t length;  // of the file, header included
  };
  const Case cases[] = {{0, 0, 12}, {5, 0, 12}, {0, 7, 20}, {0, 0, 31}, {4, 0, 32}};
  for (const Case& c : cases) {
    Bytes file = RawFile(c.width, c.height, {});
    file.resize(c.length);
    TBitmap64 s(2, 3, 16);
    EXPECT_NO_THROW(s.LoadRaw(Write("empty.raw", file))) << c.width << " x " << c.height << ", " << c.length;
    EXPECT_EQ(s.Width, c.width);
    EXPECT_EQ(s.Height, c.height);
    EXPECT_EQ(s.Pitch, 2 * c.width);
  }
}

TEST_F(ImageFiles, HostileRawFileRaisesAndChangesNothing) {
  Bytes shortHeader = RawFile(1, 1, {});
  shortHeader.resize(31);
  Bytes cutFields = RawFile(0, 0, {});
  cutFields.resize(11);
  struct Case {
    const char* what;
    Bytes file;
  };
  const Case cases[] = {
      {"header cut short", shortHeader},
      {"negative width", RawFile(-1, 2, Bytes(4, 0))},
      {"negative height", RawFile(2, -1, Bytes(4, 0))},
      {"both negative", RawFile(-2, -2, Bytes(8, 0))},
      {"huge size", RawFile(INT32_MAX, INT32_MAX, Bytes(8, 0))},
      {"pixels one byte short", RawFile(2, 2, Bytes(7, 0))},
      {"size fields cut short", cutFields},
      {"width near 2^31 and no rows", RawFile(INT32_MAX - 1, 0, {})},
  };
  for (const Case& c : cases) {
    TBitmap64 s(2, 3, 16);
    g64test::Fill(s, 0x5555);
    const auto before = Snap(s);
    EXPECT_THROW(s.LoadRaw(Write("bad.raw", c.file)), EInOutError) << c.what;
    EXPECT_EQ(Snap(s), before) << c.what;
  }
  TBitmap64 s(0, 0, 15);
  EXPECT_THROW(s.LoadRaw(folder.File("missing.raw")), EInOutError);
}

// --- SaveTGA ----------------------------------------------------------------------

TEST_F(ImageFiles, SaveTgaWritesHeaderAndFiveFiveFiveWordsOnly) {
  TBitmap64 s(2, 1, 15);
  s.PutPixel(0, 0, 0x7C00);
  s.PutPixel(1, 0, 0x801F);
  const std::string name = folder.File("out.tga");
  s.SaveTGA(name);
  const Bytes expected = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 16, 0, 0x00, 0x7C, 0x1F, 0x00};
  EXPECT_EQ(g64test::ReadFile(name), expected);
}

TEST_F(ImageFiles, SaveTgaWordPerDepth) {
  struct Case {
    uint16_t depth;
    uint32_t pixel;
    uint16_t word;
  };
  const Case cases[] = {
      {15, 0x7FFF, 0x7FFF},     {15, 0xFFFF, 0x7FFF},     {15, 0x1234, 0x1234},   {16, 0xFFFF, 0x7FFF},
      {16, 0xF800, 0x7C00},     {16, 0x07E0, 0x03E0},     {16, 0x0020, 0x0000},   {16, 0x0040, 0x0020},
      {16, 0x001F, 0x001F},     {32, 0x00FF0000, 0x7C00}, {32, 0xFF0000FF, 0x001F}, {32, 0x00080808, 0x0421},
      {32, 0x00070707, 0x0000}, {32, 0x0000FF00, 0x03E0},
  };
  for (const Case& c : cases) {
    TBitmap64 s(1, 1, c.depth);
    s.PutPixel(0, 0, c.pixel);
    const std::string name = folder.File("w.tga");
    s.SaveTGA(name);
    const Bytes file = g64test::ReadFile(name);
    ASSERT_EQ(file.size(), 20u);
    EXPECT_EQ(file[16], 16);
    EXPECT_EQ(g64test::Bytes(file.begin() + 18, file.end()),
              (Bytes{static_cast<uint8_t>(c.word), static_cast<uint8_t>(c.word >> 8)}))
        << c.depth << " 0x" << std::hex << c.pixel;
  }
}

TEST_F(ImageFiles, SaveTgaWritesTheBottomRowFirstAndLeavesTheSurfaceAsItWas) {
  TBitmap64 s(2, 3, 15);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) s.PutPixel(x, y, static_cast<uint32_t>(0x8000 | (y * 2 + x + 1)));
  const auto before = Snap(s);
  const std::string name = folder.File("rows.tga");
  s.SaveTGA(name);
  EXPECT_EQ(Snap(s), before);
  const Bytes file = g64test::ReadFile(name);
  ASSERT_EQ(file.size(), 18u + 12u);
  const uint16_t expected[] = {5, 6, 3, 4, 1, 2};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(file[18 + 2 * i] | file[19 + 2 * i] << 8, expected[i]) << i;

  // Read back: the same pixels with bit 15 clear.
  TBitmap64 back(0, 0, 15);
  back.LoadTGA(name);
  ASSERT_EQ(back.Width, 2);
  ASSERT_EQ(back.Height, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(back.GetPixel(x, y), s.GetPixel(x, y) & 0x7FFF);
}

TEST_F(ImageFiles, SaveTgaOfEightAndTwentyFourBitSurfacesWritesTheirColours) {
  TBitmap64 eight(2, 1, 8);
  eight.Bits[0] = 0;
  eight.Bits[1] = 200;
  const std::string name = folder.File("c.tga");
  eight.SaveTGA(name);
  EXPECT_EQ(g64test::ReadFile(name), (g64test::Tga(2, 1, 16, {0, 0, 0, 0})));  // no palette: black
  eight.Palette = static_cast<TColorTriple*>(std::calloc(256, sizeof(TColorTriple)));
  eight.Palette[200] = TColorTriple{0x08, 0x10, 0xF8};  // blue, green, red
  eight.SaveTGA(name);
  EXPECT_EQ(g64test::ReadFile(name), (g64test::Tga(2, 1, 16, {0, 0, 0x41, 0x7C})));

  TBitmap64 rgb(1, 1, 24);
  rgb.Bits[0] = 0x08;  // blue
  rgb.Bits[1] = 0x10;
  rgb.Bits[2] = 0xF8;  // red
  rgb.SaveTGA(name);
  EXPECT_EQ(g64test::ReadFile(name), (g64test::Tga(1, 1, 16, {0x41, 0x7C})));
}

TEST_F(ImageFiles, SaveTgaReplacesALongerFile) {
  const std::string name = Write("old.tga", Bytes(500, 0xAB));
  TBitmap64 s(1, 1, 15);
  s.PutPixel(0, 0, 0x0001);
  s.SaveTGA(name);
  EXPECT_EQ(g64test::ReadFile(name), (g64test::Tga(1, 1, 16, {1, 0})));
  TBitmap64 empty(0, 0, 15);
  empty.SaveTGA(name);
  EXPECT_EQ(g64test::ReadFile(name), (g64test::Tga(0, 0, 16, {})));
}

TEST_F(ImageFiles, SaveTgaFailuresRaiseInOutError) {
  TBitmap64 s(1, 1, 15);
  EXPECT_THROW(s.SaveTGA(folder.File("no/such/folder.tga")), EInOutError);
  // Sides beyond 16 bits cannot be described: refused before a file is made.
  TBitmap64 wide(65536, 1, 15);
  const std::string name = folder.File("wide.tga");
  EXPECT_THROW(wide.SaveTGA(name), EInOutError);
  EXPECT_FALSE(std::filesystem::exists(name));
}

// --- Palette ---------------------------------------------------------------------

TEST_F(ImageFiles, DefaultPaletteIsReadFromTheCurrentFolder) {
  Bytes pal(768 + 10, 0);
  pal[0] = 63;
  pal[1] = 64;
  pal[2] = 1;
  pal[765] = 0;
  pal[766] = 32;
  pal[767] = 63;
  g64test::WriteFile(folder.File("default.pal"), pal);
  g64test::InFolder here(folder.Path());
  TBitmap64 s(0, 0, 8);
  s.LoadDefaultPalette();
  ASSERT_NE(s.Palette, nullptr);
  EXPECT_EQ(s.Palette[0].Red, 252);
  EXPECT_EQ(s.Palette[0].Green, 0);  // 64 x 4 keeps 8 bits
  EXPECT_EQ(s.Palette[0].Blue, 4);
  EXPECT_EQ(s.Palette[255].Red, 0);
  EXPECT_EQ(s.Palette[255].Green, 128);
  EXPECT_EQ(s.Palette[255].Blue, 252);
  EXPECT_EQ(s.MakeColor(0, 128, 250), 255u);

  TColorTriple* block = s.Palette;
  pal[0] = 1;
  g64test::WriteFile(folder.File("default.pal"), pal);
  s.LoadDefaultPalette();
  EXPECT_EQ(s.Palette, block);  // the block is reused
  EXPECT_EQ(s.Palette[0].Red, 4);
}

TEST_F(ImageFiles, MissingOrShortPaletteRaisesInOutError) {
  g64test::InFolder here(folder.Path());
  TBitmap64 s(0, 0, 8);
  EXPECT_THROW(s.LoadDefaultPalette(), EInOutError);
  g64test::WriteFile(folder.File("default.pal"), Bytes(767, 1));
  EXPECT_THROW(s.LoadDefaultPalette(), EInOutError);
}

// --- FlipVertical and SwapRedBlue -------------------------------------------------------

TEST(SurfaceTransforms, FlipVerticalExchangesRowsOnEveryDepth) {
  for (uint16_t depth : {8, 15, 16, 24, 32}) {
    for (int32_t h = 0; h <= 5; ++h) {
      TBitmap64 s(3, h, depth);
      for (int32_t y = 0; y < h; ++y) std::memset(s.RowAddress(y), 10 + y, static_cast<size_t>(s.Pitch));
      const auto original = Snap(s);
      s.FlipVertical();
      for (int32_t y = 0; y < h; ++y)
        for (int32_t i = 0; i < s.Pitch; ++i)
          ASSERT_EQ(s.RowAddress(y)[i], 10 + (h - 1 - y)) << "depth " << depth << " height " << h << " row " << y;
      s.FlipVertical();
      EXPECT_EQ(Snap(s), original) << "depth " << depth << " height " << h;
    }
  }
}

TEST(SurfaceTransforms, SwapRedBluePerDepth) {
  struct Case {
    uint16_t depth;
    uint32_t before, after;
  };
  const Case cases[] = {
      {15, 0x7C00, 0x001F}, {15, 0x001F, 0x7C00}, {15, 0x03E0, 0x03E0}, {15, 0x1234, 0x5224},
      {15, 0x8000, 0x0020},  // bit 15 is taken unmasked with red
      {16, 0xF800, 0x001F}, {16, 0x001F, 0xF800}, {16, 0x07E0, 0x07E0}, {16, 0x1234, 0xA222},
      {32, 0x80FF0000, 0x000000FF}, {32, 0x00123456, 0x00563412}, {32, 0xFF00FF00, 0x0000FF00},
  };
  for (const Case& c : cases) {
    TBitmap64 s(2, 2, c.depth);
    g64test::Fill(s, c.before);
    s.SwapRedBlue();
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x)
        EXPECT_EQ(s.GetPixel(x, y), c.after) << c.depth << " 0x" << std::hex << c.before;
  }
}

TEST(SurfaceTransforms, SwapRedBlueTwiceRestoresEveryValue) {
  for (uint16_t depth : {15, 16}) {
    TBitmap64 s(256, 256, depth);
    const uint32_t limit = depth == 15 ? 0x8000 : 0x10000;
    for (uint32_t v = 0; v < 0x10000; ++v) s.PutPixel(static_cast<int32_t>(v & 255), static_cast<int32_t>(v >> 8), v % limit);
    const auto original = Snap(s);
    s.SwapRedBlue();
    s.SwapRedBlue();
    EXPECT_EQ(Snap(s), original) << depth;
  }
}

TEST(SurfaceTransforms, SwapRedBlueLeavesOtherDepthsAlone) {
  for (uint16_t depth : {8, 24}) {
    TBitmap64 s(3, 2, depth);
    std::memset(s.Bits, 0x5A, static_cast<size_t>(s.Pitch) * 2);
    const auto original = Snap(s);
    s.SwapRedBlue();
    EXPECT_EQ(Snap(s), original) << depth;
  }
}

TEST(PixelConversion, PairsWithoutAConversionWriteNothing) {
  const uint8_t source[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const int pairs[][2] = {{8, 15}, {8, 32}, {15, 8}, {24, 24}, {32, 24}, {16, 15}, {15, 24}, {8, 8}};
  for (const auto& pair : pairs) {
    uint8_t out[8] = {};
    EXPECT_FALSE(graph64::ConvertPixels(source, out, 2, pair[0], pair[1])) << pair[0] << "->" << pair[1];
    for (uint8_t b : out) EXPECT_EQ(b, 0);
  }
}

TEST(PixelConversion, ReadsAndWritesInSequence) {
  const uint8_t rgb[6] = {0xF8, 0, 0, 0, 0, 0xF8};
  uint8_t out[8] = {};
  ASSERT_TRUE(graph64::ConvertPixels(rgb, out, 2, 24, 32));
  EXPECT_EQ(Bytes(out, out + 8), (Bytes{0, 0, 0xF8, 0, 0xF8, 0, 0, 0}));
  ASSERT_TRUE(graph64::ConvertPixels(rgb, out, 2, 24, 15));
  EXPECT_EQ(Bytes(out, out + 4), (Bytes{0x00, 0x7C, 0x1F, 0x00}));
}

}  // namespace
