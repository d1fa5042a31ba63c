// Row grids and the pixel plotter: the addresses and stores of RowAddress and
// PutPixel, taken once for a whole walk, on memory surfaces and on screens whose
// rows are padded.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graph64/graph64.h"
#include "platform/toolkit/Bitmap.h"

namespace {

// Every row address the grid gives is the one RowAddress gives.
void ExpectGridMatchesRows(TBitmap64& s, const char* what) {
  const TRowGrid grid = s.SourceGrid();
  ASSERT_NE(grid.Top, nullptr) << what;
  ASSERT_EQ(grid.Rows, s.Height) << what;
  for (int32_t y = 0; y < s.Height; ++y) EXPECT_EQ(grid.Row(y), s.RowAddress(y)) << what << " row " << y;
}

TEST(RowGrid, RowsAreThoseOfRowAddress) {
  for (uint16_t depth : {8, 15, 16, 32}) {
    TBitmap64 memory(5, 4, depth);
    ExpectGridMatchesRows(memory, "memory surface");
  }
  for (uint16_t depth : {15, 16, 32}) {
    TScreen64 screen(3, 4, depth);  // 3 pixels of 2 bytes: rows padded to 8 bytes
    ExpectGridMatchesRows(screen, "screen");
    screen.SetSize(7, 2);
    ExpectGridMatchesRows(screen, "resized screen");
  }
}

TEST(RowGrid, SurfaceWithoutRowsHasNone) {
  TBitmap64 empty(0, 0, 15);
  EXPECT_EQ(empty.SourceGrid().Top, nullptr);
  EXPECT_EQ(empty.SourceGrid().Rows, 0);
}

TEST(RowGrid, HandingOutRowsCountsAsAChangeReadingThemDoesNot) {
  TBitmap64 s(4, 4, 15);
  const uint64_t before = s.Generation();
  s.SourceGrid();
  EXPECT_EQ(s.Generation(), before);
  s.RowGrid();
  EXPECT_NE(s.Generation(), before);
}

TEST(RowGrid, ReadingAPixelIsNoChange) {
  // A read must not throw away what hangs on the generation: a keyed source's runs, a cover.
  TBitmap64 memory(4, 4, 15);
  TScreen64 screen(4, 4, 15);
  for (TBitmap64* s : {&memory, static_cast<TBitmap64*>(&screen)}) {
    s->PutPixel(1, 2, 0x1234);
    const uint64_t before = s->Generation();
    EXPECT_EQ(s->GetPixel(1, 2), 0x1234u);
    EXPECT_EQ(s->GetPixel(-1, 2), 0u);
    EXPECT_EQ(s->Generation(), before);
    s->PutPixel(1, 2, 0x4321);
    EXPECT_NE(s->Generation(), before);
  }
}

// The same scattered pixels through PutPixel and through the plotter.
void PlotBoth(TBitmap64& byPutPixel, TBitmap64& byPlotter) {
  struct Dot {
    int32_t x, y;
    uint32_t color;
  };
  const Dot dots[] = {{0, 0, 0x12345678}, {4, 0, 0x0000FFFF}, {0, 2, 0xFFFF7C00}, {4, 2, 0x7FFF},
                      {2, 1, 0xDEADBEEF}, {2, 1, 0x00000001}, {-1, 0, 0x1111},    {5, 1, 0x2222},
                      {1, -1, 0x3333},    {1, 3, 0x4444},       {-2147483647 - 1, 1, 0x5555}, {1, 2147483647, 0x6666}};
  TPixelPlotter plotter(byPlotter);
  for (const Dot& d : dots) {
    byPutPixel.PutPixel(d.x, d.y, d.color);
    plotter.Put(d.x, d.y, d.color);
  }
}

std::vector<uint32_t> Pixels(TBitmap64& s) {
  std::vector<uint32_t> out;
  for (int32_t y = 0; y < s.Height; ++y)
    for (int32_t x = 0; x < s.Width; ++x) out.push_back(s.GetPixel(x, y));
  return out;
}

TEST(PixelPlotter, StoresWhatPutPixelStoresAndClipsAlike) {
  for (uint16_t depth : {8, 15, 16, 24, 32}) {
    TBitmap64 a(5, 3, depth), b(5, 3, depth);
    std::memset(a.Bits, 0, static_cast<size_t>(a.Pitch) * 3);
    std::memset(b.Bits, 0, static_cast<size_t>(b.Pitch) * 3);
    PlotBoth(a, b);
    EXPECT_EQ(std::memcmp(a.Bits, b.Bits, static_cast<size_t>(a.Pitch) * 3), 0) << depth;
  }
}

TEST(PixelPlotter, WritesAPaddedScreensRowsAndNotItsPadding) {
  for (uint16_t depth : {15, 16, 32}) {
    TScreen64 a(5, 3, depth), b(5, 3, depth);
    a.Clear(0);
    b.Clear(0);
    PlotBoth(a, b);
    EXPECT_EQ(Pixels(a), Pixels(b)) << depth;
    for (int32_t y = 0; y < 3; ++y)
      for (int i = 5 * b.BytesPerPixel; i < b.Bitmap->Stride(); ++i) EXPECT_EQ(b.Bitmap->ScanLine(y)[i], 0) << depth;
  }
}

// The placed blits take their rows from the grids: onto a screen with padded rows
// they give the pixels they give on an unpadded memory surface.
TEST(RowGrid, BlitsOntoAPaddedScreenMatchAMemorySurface) {
  TBitmap64 sprite(3, 3, 15);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 3; ++x) sprite.PutPixel(x, y, static_cast<uint32_t>(0x0421 * (x + 3 * y + 1)));
  sprite.TransparentColor = 0x0421 * 5;  // the middle pixel is keyed
  sprite.Transparent = true;
  TScreen64 screen(5, 4, 15);
  TBitmap64 memory(5, 4, 15);
  screen.Clear(0x1234);
  memory.FillRect(0, 0, 5, 4, 0x1234);
  for (TBitmap64* s : {static_cast<TBitmap64*>(&screen), &memory}) {
    s->Draw(-1, 2, sprite);
    s->DrawBlend(3, -1, sprite, 0.5f, 1.0f);
    s->DrawBlend(1, 0, sprite, 1.0f, 0.25f);
  }
  EXPECT_EQ(Pixels(screen), Pixels(memory));
  for (int32_t y = 0; y < 4; ++y)
    for (int i = 10; i < screen.Bitmap->Stride(); ++i) EXPECT_EQ(screen.Bitmap->ScanLine(y)[i], 0);
}

}  // namespace
