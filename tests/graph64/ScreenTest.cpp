// The screen surface: its pixels are the toolkit bitmap's, rows come from the
// bitmap (padded to 4 bytes), loads are refused and saves allowed.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "graph64/graph64.h"
#include "platform/toolkit/Bitmap.h"
#include "tests/graph64/ImageFixtures.h"

namespace {

using g64test::Bytes;

// Every test runs in a fresh folder holding a "default.pal" whose entry i is (i/4, i/4 + 1, 63 - i/4).
class Screen : public testing::Test {
 protected:
  Screen() : here(folder.Path()) {
    Bytes pal;
    // Green runs from 1 to 64, one past the 63 that red and blue stay within, so entries 252 to
    // 255 make the scaled green overflow a byte in the palette test.
    for (int i = 0; i < 256; ++i) {
      pal.push_back(static_cast<uint8_t>(i / 4));
      pal.push_back(static_cast<uint8_t>(i / 4 + 1));
      pal.push_back(static_cast<uint8_t>(63 - i / 4));
    }
    g64test::WriteFile(folder.File("default.pal"), pal);
  }
  // Declared before here because members are built in declaration order: folder.Path() must be
  // valid when here is initialised, and here is destroyed before the folder.
  g64test::TempFolder folder;
  g64test::InFolder here;
};

// The layout expected of a screen at one depth. Masks and shifts are zero at 8 bits, where a pixel
// is a palette index and has no channels.
struct ScreenDepth {
  uint16_t depth;
  int32_t bytes;
  TPixelFormat format;
  uint32_t red, green, blue;
  uint8_t redShift, greenShift;
};

TEST_F(Screen, CreationPerDepthTakesTheBitmapsLayout) {
  const ScreenDepth cases[] = {
      {8, 1, TPixelFormat::pf8bit, 0, 0, 0, 0, 0},
      {15, 2, TPixelFormat::pf15bit, 0x7C00, 0x03E0, 0x001F, 10, 5},
      {16, 2, TPixelFormat::pf16bit, 0xF800, 0x07E0, 0x001F, 11, 5},
      {32, 4, TPixelFormat::pf32bit, 0xFF0000, 0x00FF00, 0x0000FF, 16, 8},
  };
  for (const ScreenDepth& c : cases) {
    TScreen64 s(5, 3, c.depth);
    ASSERT_NE(s.Bitmap, nullptr);
    EXPECT_EQ(s.Bitmap->PixelFormat(), c.format) << c.depth;
    EXPECT_EQ(s.Bitmap->Width(), 5);
    EXPECT_EQ(s.Bitmap->Height(), 3);
    EXPECT_EQ(s.Width, 5);
    EXPECT_EQ(s.Height, 3);
    EXPECT_EQ(s.BitsPerPixel, c.depth);
    EXPECT_EQ(s.BytesPerPixel, c.bytes);
    // Pitch counts only the bytes of the pixels, while the rows can lie further apart, so stepping
    // by Pitch would miss the rows of a padded screen.
    EXPECT_EQ(s.Pitch, 5 * c.bytes);
    EXPECT_EQ(s.Bits, s.Bitmap->Bits());
    EXPECT_EQ(s.RedMask, c.red);
    EXPECT_EQ(s.GreenMask, c.green);
    EXPECT_EQ(s.BlueMask, c.blue);
    EXPECT_EQ(s.RedShift, c.redShift);
    EXPECT_EQ(s.GreenShift, c.greenShift);
    EXPECT_FALSE(s.SharedBits);
    EXPECT_FALSE(s.Transparent);
    EXPECT_EQ(s.Palette == nullptr, c.depth != 8);
    // Rounds the row up to a multiple of 4: 5 bytes become 8, 10 become 12 and 20 stay 20.
    const int stride = (5 * c.bytes + 3) / 4 * 4;
    for (int y = 0; y < 3; ++y) {
      // Rows are stored bottom-up: of three rows, row 2 starts at Bits and row 0 two strides
      // further on.
      EXPECT_EQ(s.RowAddress(y), s.Bits + (2 - y) * stride) << c.depth << " row " << y;
      EXPECT_EQ(s.RowAddress(y), s.Bitmap->ScanLine(y));
    }
  }
}

// 368 pixels of 2 bytes make 736, already a multiple of 4, so here the pitch and the distance
// between rows agree.
TEST_F(Screen, ApplicationScreenRows) {
  TScreen64 s(368, 289, 15);
  EXPECT_EQ(s.Pitch, 736);
  EXPECT_EQ(s.RowAddress(0), s.Bits + 288 * 736);
  EXPECT_EQ(s.RowAddress(288), s.Bits);
}

// A memory surface can be built at 24 and 12 bits, but a screen has to raise from its constructor.
TEST_F(Screen, UnsupportedDepthIsRefused) {
  for (uint16_t depth : {24, 12, 0, 64}) {
    try {
      TScreen64 s(4, 4, depth);
      ADD_FAILURE() << depth << " accepted";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Unsupported pixel format!") << depth;
    }
  }
}

// The file's values are multiplied by 4 and cut to a byte: entry 255 is (63, 64, 0) in the file
// and (252, 0, 0) in the palette. The bitmap must hold the same colours as the surface.
TEST_F(Screen, EightBitScreenLoadsAndHandsOverTheDefaultPalette) {
  TScreen64 s(4, 2, 8);
  ASSERT_NE(s.Palette, nullptr);
  ASSERT_TRUE(s.Bitmap->Palette());
  const auto& entries = *s.Bitmap->Palette();
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(s.Palette[i].Red, (i / 4) * 4) << i;
    EXPECT_EQ(s.Palette[i].Green, static_cast<uint8_t>((i / 4 + 1) * 4)) << i;  // 64 wraps to 0
    EXPECT_EQ(s.Palette[i].Blue, (63 - i / 4) * 4) << i;
    EXPECT_EQ(entries[i].peRed, s.Palette[i].Red) << i;
    EXPECT_EQ(entries[i].peGreen, s.Palette[i].Green) << i;
    EXPECT_EQ(entries[i].peBlue, s.Palette[i].Blue) << i;
    EXPECT_EQ(entries[i].peFlags, 0) << i;
  }
}

TEST_F(Screen, EightBitScreenWithoutPaletteFileRaisesInOutError) {
  // The fixture's constructor has already written the file, so it has to go before the screen is
  // built.
  std::filesystem::remove(folder.File("default.pal"));
  EXPECT_THROW(TScreen64(4, 2, 8), EInOutError);
  EXPECT_NO_THROW(TScreen64(4, 2, 15));  // only 8 bits need the file
}

TEST_F(Screen, PixelsLandInTheBitmapRows) {
  for (uint16_t depth : {8, 15, 16, 32}) {
    TScreen64 s(3, 4, depth);  // 3 pixels: rows padded for 8 and 15/16 bits
    s.PutPixel(2, 1, 0x12345678);
    const uint8_t* p = s.Bitmap->ScanLine(1) + 2 * s.BytesPerPixel;
    // The 15-bit depth keeps all 16 bits of its word, so 0x12345678 is stored as 0x78, 0x5678 or
    // whole.
    const uint32_t mask = depth == 8 ? 0xFF : (depth == 32 ? 0xFFFFFFFF : 0xFFFF);
    // Starts at zero because the copy fills only the pixel's own bytes; taking these as the low
    // ones relies on a little-endian machine.
    uint32_t stored = 0;
    std::memcpy(&stored, p, static_cast<size_t>(s.BytesPerPixel));
    EXPECT_EQ(stored, 0x12345678u & mask) << depth;
    EXPECT_EQ(s.GetPixel(2, 1), 0x12345678u & mask) << depth;
  }
}

TEST_F(Screen, ClearFillsEveryPixelAndNoPadding) {
  for (uint16_t depth : {8, 15, 16, 32}) {
    TScreen64 s(3, 2, depth);
    s.Clear(0xA5C3E1F7);
    const uint32_t mask = depth == 8 ? 0xFF : (depth == 32 ? 0xFFFFFFFF : 0xFFFF);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(s.GetPixel(x, y), 0xA5C3E1F7u & mask) << depth;
    // Three pixels use 3 of 4 bytes at 8 bits, 6 of 8 at 15 and 16 bits, and all 12 at 32 bits,
    // where the padding loop has nothing to check.
    const int used = 3 * s.BytesPerPixel;
    for (int y = 0; y < 2; ++y)
      for (int i = used; i < s.Bitmap->Stride(); ++i) EXPECT_EQ(s.Bitmap->ScanLine(y)[i], 0) << depth;
  }
  TScreen64 black(368, 289, 15);
  black.Clear(black.MakeColorFrom(0));
  EXPECT_EQ(black.GetPixel(367, 288), 0u);
}

// Each case starts from a 4x3 screen. The bitmap may move its pixels when resized, so Bits has to
// be taken from it again along with the sizes.
TEST_F(Screen, ResizingKeepsSurfaceAndBitmapTogether) {
  struct Case {
    const char* what;
    void (*resize)(TScreen64&);
    int32_t width, height;
  };
  const Case cases[] = {
      {"SetSize", [](TScreen64& s) { s.SetSize(7, 5); }, 7, 5},
      {"SetWidth", [](TScreen64& s) { s.SetWidth(9); }, 9, 3},
      {"SetHeight", [](TScreen64& s) { s.SetHeight(6); }, 4, 6},
      {"SetSize to nothing", [](TScreen64& s) { s.SetSize(0, 0); }, 0, 0},
      // The screen's resizers apply whatever SharedBits says.
      {"shared", [](TScreen64& s) { s.SharedBits = true; s.SetSize(2, 2); s.SharedBits = false; }, 2, 2},
  };
  for (const Case& c : cases) {
    TScreen64 s(4, 3, 15);
    c.resize(s);
    EXPECT_EQ(s.Width, c.width) << c.what;
    EXPECT_EQ(s.Height, c.height) << c.what;
    EXPECT_EQ(s.Bitmap->Width(), c.width) << c.what;
    EXPECT_EQ(s.Bitmap->Height(), c.height) << c.what;
    EXPECT_EQ(s.Pitch, 2 * c.width) << c.what;
    EXPECT_EQ(s.Bits, s.Bitmap->Bits()) << c.what;
    // The 0x0 case has no row 0 to ask for, yet Clear below must still cope with it.
    if (c.height > 0) {
      EXPECT_EQ(s.RowAddress(0), s.Bitmap->ScanLine(0)) << c.what;
    }
    s.Clear(0x7FFF);  // every row reachable (the sanitizer build catches a stale one)
  }
}

// The images are 4x2 and the screen 3x3, so a load that got through would show in the size as well
// as in the pixels.
TEST_F(Screen, LoadsAreRefusedAndChangeNothing) {
  g64test::WriteFile(folder.File("p.tga"), g64test::Tga(4, 2, 16, Bytes(16, 1)));
  g64test::WriteFile(folder.File("p.bmp"), g64test::Bmp(4, 2, 16, Bytes(16, 1), 16));
  Bytes raw(32, 0);
  g64test::Set32(raw, 4, 4);
  g64test::Set32(raw, 8, 2);
  // Only the added 16 bytes become 1, enough for 4x2 pixels of 2 bytes; the 32 bytes before them
  // keep the two sizes set above.
  raw.resize(32 + 16, 1);
  g64test::WriteFile(folder.File("p.raw"), raw);
  struct Case {
    const char* what;
    uint16_t depth;
    void (*load)(TBitmap64&, const std::string&);
    const char* file;
  };
  const Case cases[] = {
      {"LoadTGA", 15, [](TBitmap64& s, const std::string& f) { s.LoadTGA(f); }, "p.tga"},
      {"LoadTGA of a missing file", 15, [](TBitmap64& s, const std::string& f) { s.LoadTGA(f); }, "none.tga"},
      {"LoadBMP", 15, [](TBitmap64& s, const std::string& f) { s.LoadBMP(f); }, "p.bmp"},
      {"LoadBMP of a missing file", 15, [](TBitmap64& s, const std::string& f) { s.LoadBMP(f); }, "none.bmp"},
      {"LoadRaw", 15, [](TBitmap64& s, const std::string& f) { s.LoadRaw(f); }, "p.raw"},
      {"LoadRaw at 32 bits", 32, [](TBitmap64& s, const std::string& f) { s.LoadRaw(f); }, "p.raw"},
  };
  for (const Case& c : cases) {
    TScreen64 s(3, 3, c.depth);
    s.Clear(0x0F0F);
    const uint8_t* bits = s.Bits;
    // Bits is the lowest address of the block, so three strides from it cover every row with its
    // padding: 24 bytes at 15 bits, 36 at 32 bits.
    const Bytes pixels(s.Bits, s.Bits + s.Bitmap->Stride() * 3);
    try {
      c.load(s, c.file);
      ADD_FAILURE() << c.what << ": nothing raised";
    } catch (const EInOutError&) {
      ADD_FAILURE() << c.what << ": raised a file error";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "You can't load images into TScreen64!!!") << c.what;
    }
    EXPECT_EQ(s.Width, 3) << c.what;
    EXPECT_EQ(s.Height, 3) << c.what;
    EXPECT_EQ(s.Bits, bits) << c.what;
    EXPECT_EQ(Bytes(s.Bits, s.Bits + s.Bitmap->Stride() * 3), pixels) << c.what;
  }
}

TEST_F(Screen, SavingTheScreenWritesItsRowsWithoutPadding) {
  TScreen64 s(3, 2, 15);  // rows of 6 bytes padded to 8
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) s.PutPixel(x, y, static_cast<uint32_t>(y * 3 + x + 1));
  s.SaveTGA(folder.File("screen.tga"));
  // Row 1 with pixels 4, 5, 6 comes first, then row 0, each pixel low byte first. The 2 padding
  // bytes of each row are left out.
  EXPECT_EQ(g64test::ReadFile(folder.File("screen.tga")),
            g64test::Tga(3, 2, 16, {4, 0, 5, 0, 6, 0, 1, 0, 2, 0, 3, 0}));
  EXPECT_EQ(s.GetPixel(0, 0), 1u);
}

TEST_F(Screen, FlipAndSwapWorkOnPaddedRows) {
  TScreen64 s(3, 3, 16);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) s.PutPixel(x, y, static_cast<uint32_t>(0xF800 + y * 3 + x));
  s.FlipVertical();
  s.SwapRedBlue();
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      const uint32_t before = static_cast<uint32_t>(0xF800 + (2 - y) * 3 + x);
      // Exchanges the two 5-bit ends and keeps the 6 green bits. At (0, 0) the flip brings 0xF806
      // from row 2, and the swap makes it 0x301F.
      const uint32_t swapped = ((before >> 11) & 31) | (((before >> 5) & 63) << 5) | ((before & 31) << 11);
      EXPECT_EQ(s.GetPixel(x, y), swapped) << x << "," << y;
    }
  for (int y = 0; y < 3; ++y) EXPECT_EQ(s.Bitmap->ScanLine(y)[6] | s.Bitmap->ScanLine(y)[7], 0) << "padding";
}

// The request for 32 bits is ignored entirely, depth included, since the pixels belong to a bitmap
// created with 2 bytes each.
TEST_F(Screen, PixelSizeStaysThatOfTheBitmap) {
  TScreen64 s(3, 2, 15);
  s.SetBitsPerPixel(32);
  EXPECT_EQ(s.BitsPerPixel, 15);
  EXPECT_EQ(s.BytesPerPixel, 2);
  EXPECT_EQ(s.Pitch, 6);
  EXPECT_EQ(s.Bits, s.Bitmap->Bits());
}

// Placed at (1, 1), the 3x2 source has 2 columns and 1 row on the screen. Only x = 1 is expected
// to change, and white stays 0x7FFF as grey.
TEST_F(Screen, GreyCopyOntoTheScreenUsesItsRows) {
  TScreen64 s(3, 2, 15);
  s.Clear(0);
  TBitmap64 src(3, 2, 15);
  g64test::Fill(src, 0x7FFF);
  s.DrawGray(1, 1, src);  // clipped to 2 columns: 1 drawn
  EXPECT_EQ(s.GetPixel(1, 1), 0x7FFFu);
  EXPECT_EQ(s.GetPixel(2, 1), 0u);
  EXPECT_EQ(s.GetPixel(1, 0), 0u);
}

}  // namespace
