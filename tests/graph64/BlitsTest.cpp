// Draw, StretchDraw and DrawRotated: clipping at every position, keys, depth
// tests, self-overlap, scaling and turning.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "BlitTestSupport.h"
#include "graph64/graph64.h"

using blit_test::Grid;
using blit_test::MakeSurface;
using blit_test::NumberedGrid;
using blit_test::Paint;
using blit_test::Placed;
using blit_test::SameGrid;
using blit_test::Snapshot;

namespace {

// Exercises Draw, StretchDraw and DrawRotated on small surfaces and mostly compares a snapshot of
// the destination with a grid worked out separately. Surfaces are generally painted with numbered
// pixels in a range the destination does not use, so a misplaced, missing or extra pixel changes
// the result. For placed blits the expected grid comes from Placed, which takes a rule for one
// pixel; CopyUnlessKey is that rule where a key may apply, and its empty result means the
// destination pixel stays. Scaled and turned blits are instead checked against source coordinates
// written out in the tests.
std::optional<uint32_t> CopyUnlessKey(uint32_t s, std::optional<uint32_t> key) {
  if (key && s == *key) return std::nullopt;
  return s;
}

struct DrawSizes {
  int32_t destW, destH, sourceW, sourceH;
};

// The parameters are the colour depth and whether a key is set, so the three depths and two key
// settings below give six runs.
class DrawEveryPosition : public ::testing::TestWithParam<std::tuple<uint16_t, bool>> {};

// Every position from fully left/above to fully right/below, for a source smaller
// and one larger than the destination: catches any wrong clip edge (and ASan any
// access outside a block).
TEST_P(DrawEveryPosition, MatchesPixelByPixelDefinition) {
  const auto [depth, keyed] = GetParam();
  // The three shapes are a source that fits inside, one larger both ways, and one 17 pixels wide.
  // An uncut row of 17 is 34 bytes at 2 bytes per pixel or 68 at 4, so whole sixteen-byte blocks
  // leave one pixel over.
  for (const DrawSizes sizes : {DrawSizes{7, 5, 4, 3}, DrawSizes{5, 4, 10, 8}, DrawSizes{19, 3, 17, 2}}) {
    auto dest = MakeSurface(sizes.destW, sizes.destH, depth);
    auto source = MakeSurface(sizes.sourceW, sizes.sourceH, depth);
    const Grid sourceGrid = NumberedGrid(sizes.sourceW, sizes.sourceH);
    Paint(*source, sourceGrid);
    std::optional<uint32_t> key;
    if (keyed) {
      // The values are distinct, so exactly one source pixel is transparent. In the 4 x 3 source,
      // (1, 1) is index 5 and holds 6.
      key = sourceGrid.at(1, 1);
      source->Transparent = true;
      source->TransparentColor = *key;
    }
    // Source values run from 1 to at most 80, well below 0x4000, so a source pixel can't pass for
    // a destination pixel. The values also fit in 15 bits, which lets one pair of grids serve all
    // three depths.
    const Grid destGrid = NumberedGrid(sizes.destW, sizes.destH, 1, 0x4000);
    // The walk starts and ends two pixels beyond the last overlap-free touch on each side. For the
    // 4 x 3 source on 7 x 5, y runs from -5 to 7: at -3 the source only touches the top edge, and
    // at -2 its last row lands on row 0.
    for (int32_t y = -sizes.sourceH - 2; y <= sizes.destH + 2; ++y) {
      for (int32_t x = -sizes.sourceW - 2; x <= sizes.destW + 2; ++x) {
        // The destination must be repainted for each position, or pixels left by the previous draw
        // would count as differences.
        Paint(*dest, destGrid);
        dest->Draw(x, y, *source);
        const Grid expected = Placed(destGrid, &sourceGrid, x, y, [&](uint32_t s, uint32_t) { return CopyUnlessKey(s, key); });
        ASSERT_TRUE(SameGrid(expected, Snapshot(*dest))) << "at (" << x << ", " << y << ") " << sizes.destW << "x"
                                                         << sizes.destH << " <- " << sizes.sourceW << "x" << sizes.sourceH;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, DrawEveryPosition,
                         ::testing::Combine(::testing::Values<uint16_t>(15, 16, 32), ::testing::Bool()));

TEST(Draw, FarPositionsDrawNothingAndDoNotOverflow) {
  auto dest = MakeSurface(6, 4, 15);
  auto source = MakeSurface(5, 3, 15);
  Paint(*source, NumberedGrid(5, 3));
  const Grid destGrid = NumberedGrid(6, 4, 1, 0x4000);
  // These values break careless edge arithmetic: INT_MAX - 4 plus the source width of 5 is one
  // past INT_MAX, and INT_MIN can't be negated in 32 bits. -1000000 is far away without
  // overflowing.
  const int32_t far[] = {INT_MIN, INT_MIN + 1, -1000000, INT_MAX - 4, INT_MAX};
  for (const int32_t x : far) {
    for (const int32_t y : {INT_MIN, 0, INT_MAX}) {
      Paint(*dest, destGrid);
      dest->Draw(x, y, *source);
      // Swapping the coordinates sends the same extremes through the vertical clipping. One
      // coordinate is far off in both calls, so even with the other at 0 nothing may land.
      dest->Draw(y, x, *source);
      EXPECT_TRUE(SameGrid(destGrid, Snapshot(*dest))) << x << ", " << y;
    }
  }
}

TEST(Draw, ColumnsOfAWideSourceAtNegativeX) {
  // X = -3, a 10-pixel-wide source onto a 5-pixel-wide destination: columns 3..7.
  auto dest = MakeSurface(5, 1, 16);
  auto source = MakeSurface(10, 1, 16);
  Paint(*source, NumberedGrid(10, 1, 1, 100));
  dest->Draw(-3, 0, *source);
  // Source column c holds 100 + c and lands at c - 3, so destination column x shows 100 + (x + 3).
  for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(dest->GetPixel(x, 0), 103u + x);
}

// pixel is the value painted into every third source column, and skipped tells whether the
// destination must show through there.
struct KeyCase {
  const char* what;
  uint16_t depth;
  bool transparent;
  uint32_t key;
  uint32_t pixel;
  bool skipped;
};

TEST(Draw, KeyRules) {
  // The key is compared at the width of the pixel. On 2 bytes 0x17C00 is cut to 0x7C00 and
  // matches; on 4 bytes 0x01FF0000 and 0x00FF0000 differ in the top byte, so the pixel is drawn.
  const KeyCase cases[] = {
      {"2-byte key", 16, true, 0x7C00, 0x7C00, true},
      {"2-byte key, other pixel", 16, true, 0x7C00, 0x7C01, false},
      {"2-byte: low 16 bits of the key", 15, true, 0x17C00, 0x7C00, true},
      {"2-byte: key off", 15, false, 0x7C00, 0x7C00, false},
      {"4-byte: all 32 bits", 32, true, 0x01FF0000, 0x00FF0000, false},
      {"4-byte: all 32 bits, equal", 32, true, 0x01FF0000, 0x01FF0000, true},
      {"4-byte: low 16 bits equal only", 32, true, 0x00120034, 0x00560034, false},
  };
  for (const KeyCase& c : cases) {
    // Wide enough for the sixteen-byte path and a pixel-at-a-time tail.
    constexpr int32_t kWidth = 21;
    auto dest = MakeSurface(kWidth, 2, c.depth);
    auto source = MakeSurface(kWidth, 2, c.depth);
    // The filler values run from 0x10 to 0x8B in steps of 3, so they equal none of the keys nor
    // the 0x5555 background.
    Grid sourceGrid = NumberedGrid(kWidth, 2, 3, 0x10);
    // A spacing of three does not divide a block of 4 or 8 pixels, so key pixels fall at varying
    // places within the blocks: columns 0, 3 and 6 of the first eight, then 1, 4 and 7 of the
    // next.
    for (int32_t x = 0; x < kWidth; x += 3) sourceGrid.at(x, 0) = sourceGrid.at(x, 1) = c.pixel;
    Paint(*source, sourceGrid);
    source->Transparent = c.transparent;
    source->TransparentColor = c.key;
    const Grid destGrid(kWidth, 2, 0x5555);
    Paint(*dest, destGrid);
    dest->Draw(0, 0, *source);
    for (int32_t y = 0; y < 2; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        const bool keyPixel = x % 3 == 0;
        const uint32_t expected = keyPixel && c.skipped ? 0x5555u : sourceGrid.at(x, y);
        EXPECT_EQ(dest->GetPixel(x, y), expected) << c.what << " at " << x << "," << y;
      }
    }
  }
}

TEST(Draw, DepthTestComparesBytesPerPixelOnlyWhereTheSourceLands) {
  auto dest = MakeSurface(6, 4, 32);
  auto source = MakeSurface(3, 2, 15);
  Paint(*source, NumberedGrid(3, 2));
  const Grid before = NumberedGrid(6, 4, 1, 0x100);
  Paint(*dest, before);
  // raises is set where at least one source pixel lands. At (-2, -1) that is just source pixel (2,
  // 1), on destination (0, 0).
  struct Position {
    int32_t x, y;
    bool raises;
  };
  // The source's edge on the destination's left or top edge is a miss for Draw.
  for (const Position p : {Position{1, 1, true}, Position{-2, -1, true}, Position{-3, 0, false},
                           Position{0, -2, false}, Position{6, 0, false}, Position{0, 4, false}}) {
    if (p.raises) {
      try {
        dest->Draw(p.x, p.y, *source);
        ADD_FAILURE() << "no exception at " << p.x << "," << p.y;
      } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Can't draw into bitmap with diferent color depth");
      }
    } else {
      EXPECT_NO_THROW(dest->Draw(p.x, p.y, *source)) << p.x << "," << p.y;
    }
    // Nothing is repainted between positions, so this also demands that the exception comes before
    // the first pixel is written.
    EXPECT_TRUE(SameGrid(before, Snapshot(*dest)));
  }
}

TEST(Draw, FifteenBitOntoSixteenBitCopiesRawValues) {
  auto dest = MakeSurface(4, 2, 16);
  auto source = MakeSurface(4, 2, 15);
  Grid values(4, 2);
  values.pixels = {0x8000, 0x7FFF, 0xFFFF, 0x0001, 0x7C00, 0x03E0, 0x001F, 0x1234};
  Paint(*source, values);
  // Checks first that the 15-bit surface keeps bit 15 of values such as 0x8000, so that a failure
  // below can only come from the copy. A blit converting 5-5-5 to 5-6-5 would turn 0x7C00 into
  // 0xF800.
  ASSERT_EQ(Snapshot(*source).pixels, values.pixels);
  dest->Draw(0, 0, *source);
  EXPECT_TRUE(SameGrid(values, Snapshot(*dest)));
}

TEST(Draw, OtherPixelSizesDrawNothing) {
  for (const uint16_t depth : {8, 24}) {
    auto dest = MakeSurface(4, 4, depth);
    auto source = MakeSurface(4, 4, depth);
    // Both surfaces share a depth, so no mismatch can raise here. The bytes are set and checked
    // directly in the block, which keeps the test independent of PutPixel and GetPixel at these
    // depths.
    std::fill_n(source->Bits, 4 * 4 * source->BytesPerPixel, uint8_t{0xAB});
    std::fill_n(dest->Bits, 4 * 4 * dest->BytesPerPixel, uint8_t{0x11});
    dest->Draw(0, 0, *source);
    for (int32_t i = 0; i < 4 * 4 * dest->BytesPerPixel; ++i) ASSERT_EQ(dest->Bits[i], 0x11) << depth;
  }
}

TEST(Draw, OntoItselfFiveRowsLowerRepeatsTheTopRows) {
  for (const bool keyed : {false, true}) {
    auto s = MakeSurface(9, 17, 15);
    const Grid original = NumberedGrid(9, 17);
    Paint(*s, original);
    s->Transparent = keyed;
    s->TransparentColor = 0x7FFF;  // in no pixel
    // Rows are copied from the top, so lower rows read rows this same call has already replaced.
    // Row 16 reads row 11, which took row 6, which took row 1, and 16 % 5 is 1. The keyed pass has
    // no pixel to skip and must give the same picture.
    s->Draw(0, 5, *s);
    for (int32_t y = 0; y < 17; ++y)
      for (int32_t x = 0; x < 9; ++x) ASSERT_EQ(s->GetPixel(x, y), original.at(x, y % 5)) << keyed << " " << x << "," << y;
  }
}

TEST(Draw, OntoItselfWithinARow) {
  // Unkeyed rows move as one block (an overlapping move is exact); keyed rows go
  // pixel by pixel from the left, so a shift to the right repeats pixels.
  struct Case {
    bool keyed;
    int32_t dx;
  };
  for (const Case c : {Case{false, 3}, Case{false, -3}, Case{true, 3}, Case{true, -3}, Case{true, 1}, Case{true, 9}}) {
    for (const uint16_t depth : {15, 32}) {
      auto s = MakeSurface(40, 3, depth);
      Grid original = NumberedGrid(40, 3);
      original.at(10, 1) = 0x7ABC;  // one keyed pixel
      Paint(*s, original);
      s->Transparent = c.keyed;
      s->TransparentColor = 0x7ABC;
      s->Draw(c.dx, 0, *s);
      const std::optional<uint32_t> key = c.keyed ? std::optional<uint32_t>(0x7ABC) : std::nullopt;
      auto copy = [&](uint32_t v, uint32_t) { return CopyUnlessKey(v, key); };
      // A null source makes Placed read pixels as already changed, while &original gives it an
      // untouched copy. Keyed with dx 1, row 0 becomes all 1s. Keyed with dx -3, column 7 of row 1
      // would take the key pixel from column 10, so it keeps its 48. With the rightward shifts the
      // key pixel is overwritten before it is read.
      const Grid expected = c.keyed ? Placed(original, nullptr, c.dx, 0, copy) : Placed(original, &original, c.dx, 0, copy);
      EXPECT_TRUE(SameGrid(expected, Snapshot(*s))) << "keyed " << c.keyed << " dx " << c.dx << " depth " << depth;
    }
  }
}

TEST(Draw, ScreenSurfacesWithPaddedRows) {
  // 7 pixels of 2 bytes: the toolkit pads each row to 16 bytes, so only row
  // addresses (never Bits + y x Pitch) reach the right pixels.
  TScreen64 screen(7, 5, 15);
  auto sprite = MakeSurface(3, 3, 15);
  const Grid spriteGrid = NumberedGrid(3, 3, 1, 0x20);
  Paint(*sprite, spriteGrid);
  const Grid background = NumberedGrid(7, 5, 1, 0x1000);
  Paint(screen, background);
  // Only the sprite's top-left 2 x 2 pixels fit, at columns 5 and 6 of rows 3 and 4.
  screen.Draw(5, 3, *sprite);
  auto copy = [](uint32_t s, uint32_t) { return std::optional<uint32_t>(s); };
  EXPECT_TRUE(SameGrid(Placed(background, &spriteGrid, 5, 3, copy), Snapshot(screen)));

  auto back = MakeSurface(4, 4, 15);
  Paint(*back, Grid(4, 4, 0));
  // Now the padded surface is the source, so its row addresses are tested for reading too. Screen
  // columns 2 to 5 and rows 1 to 4 fill the 4 x 4 surface, including part of the sprite just
  // drawn.
  back->Draw(-2, -1, screen);
  const Grid screenGrid = Snapshot(screen);
  EXPECT_TRUE(SameGrid(Placed(Grid(4, 4, 0), &screenGrid, -2, -1, copy), Snapshot(*back)));
}

// --- StretchDraw -------------------------------------------------------------------

TEST(StretchDraw, SameSizeIsDrawWithKeyAndPosition) {
  auto dest = MakeSurface(6, 5, 15);
  auto source = MakeSurface(6, 5, 15);
  const Grid sourceGrid = NumberedGrid(6, 5);
  Paint(*source, sourceGrid);
  source->Transparent = true;
  source->TransparentColor = sourceGrid.at(0, 0);
  const Grid destGrid(6, 5, 0x4444);
  Paint(*dest, destGrid);
  // Source and destination have the same size, so the box of 100 x 1 is ignored while the position
  // and key count. The keyed source pixel (0, 0) would land on (2, 1), which stays 0x4444.
  dest->StretchDraw(2, 1, 100, 1, *source);
  const Grid expected = Placed(destGrid, &sourceGrid, 2, 1, [&](uint32_t s, uint32_t) {
    return CopyUnlessKey(s, sourceGrid.at(0, 0));
  });
  EXPECT_TRUE(SameGrid(expected, Snapshot(*dest)));
}

TEST(StretchDraw, ScaledBoxFromTheTopLeftCornerWithoutKey) {
  struct Case {
    int32_t sourceW, sourceH, W, H;
  };
  for (const Case c : {Case{4, 3, 8, 6}, Case{8, 6, 3, 2}, Case{5, 5, 20, 20}, Case{3, 7, 10, 1}, Case{1, 1, 4, 4}}) {
    auto dest = MakeSurface(10, 9, 16);
    auto source = MakeSurface(c.sourceW, c.sourceH, 16);
    const Grid sourceGrid = NumberedGrid(c.sourceW, c.sourceH);
    Paint(*source, sourceGrid);
    source->Transparent = true;  // no key on this path
    source->TransparentColor = sourceGrid.at(0, 0);
    Grid expected(10, 9, 0x4444);
    Paint(*dest, expected);
    dest->StretchDraw(3, 2, c.W, c.H, *source);  // X and Y are not used when scaling
    // Box pixels map back by truncating division and are cut at the destination. From 8 x 6 to 3 x
    // 2, columns 0, 1, 2 read source columns 0, 2, 5 and rows 0, 1 read rows 0, 3. None of the
    // sources is 10 x 9, so the same-size path stays out of it.
    for (int32_t r = 0; r < c.H && r < 9; ++r)
      for (int32_t col = 0; col < c.W && col < 10; ++col)
        expected.at(col, r) = sourceGrid.at(col * c.sourceW / c.W, r * c.sourceH / c.H);
    EXPECT_TRUE(SameGrid(expected, Snapshot(*dest))) << c.sourceW << "x" << c.sourceH << " -> " << c.W << "x" << c.H;
  }
}

TEST(StretchDraw, NothingForOtherPixelSizesOrAnEmptyBox) {
  struct Case {
    uint16_t destDepth, sourceDepth;
    int32_t W, H;
  };
  // Unlike Draw, a mismatch of pixel sizes must not raise: an exception escaping here would fail
  // the test.
  for (const Case c : {Case{32, 32, 8, 8}, Case{15, 32, 8, 8}, Case{32, 15, 8, 8}, Case{15, 15, 0, 8},
                       Case{15, 15, 8, -1}, Case{15, 15, INT_MIN, INT_MIN}}) {
    auto dest = MakeSurface(5, 5, c.destDepth);
    auto source = MakeSurface(3, 3, c.sourceDepth);
    Paint(*source, NumberedGrid(3, 3));
    const Grid before(5, 5, 0x4444);
    Paint(*dest, before);
    dest->StretchDraw(0, 0, c.W, c.H, *source);
    EXPECT_TRUE(SameGrid(before, Snapshot(*dest))) << c.destDepth << " " << c.sourceDepth << " " << c.W << "x" << c.H;
  }
}

TEST(StretchDraw, HugeBoxStaysInsideTheDestination) {
  auto dest = MakeSurface(5, 4, 15);
  auto source = MakeSurface(3, 3, 15);
  const Grid sourceGrid = NumberedGrid(3, 3);
  Paint(*source, sourceGrid);
  // The visible columns stop at 4, and 4 x 3 / INT_MAX is 0. The destination was not painted
  // beforehand, so the call itself must fill it completely with the value 1.
  dest->StretchDraw(0, 0, INT_MAX, INT_MAX, *source);
  // Every visible box pixel lies in the first source column and row.
  EXPECT_TRUE(SameGrid(Grid(5, 4, sourceGrid.at(0, 0)), Snapshot(*dest)));
}

// --- DrawRotated ----------------------------------------------------------------------

class DrawRotatedTest : public ::testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so a test may change sourceGrid_
  // freely, but must paint it again for source_ to follow.
  void SetUp() override {
    Paint(*source_, sourceGrid_);
    Paint(*dest_, background_);
  }
  // 6 x 4 source; value 0 nowhere but where a test puts it.
  std::unique_ptr<TBitmap64> source_ = MakeSurface(6, 4, 15);
  Grid sourceGrid_ = NumberedGrid(6, 4, 1, 0x100);
  std::unique_ptr<TBitmap64> dest_ = MakeSurface(10, 8, 15);
  Grid background_ = Grid(10, 8, 0x7777);
};

TEST_F(DrawRotatedTest, AngleZeroShowsTheSourceHalfTurned) {
  dest_->DrawRotated(2, 3, 6, 4, *source_, 0.0, 1.0);
  Grid expected = background_;
  // At angle 0 the source column read is 3 - (i - W / 2) x scale, here 6 - i, and rows go the same
  // way with 4 - j. Box pixel (1, 1) shows source (5, 3); i = 0 or j = 0 would ask for column 6 or
  // row 4, which do not exist.
  for (int32_t j = 1; j < 4; ++j)
    for (int32_t i = 1; i < 6; ++i) expected.at(2 + i, 3 + j) = sourceGrid_.at(6 - i, 4 - j);
  EXPECT_TRUE(SameGrid(expected, Snapshot(*dest_)));  // box column 0 and row 0 untouched
}

TEST_F(DrawRotatedTest, HalfTurnShowsTheSourceUpright) {
  // In floating point the sine of this angle is tiny but not zero, so the coordinates must be
  // rounded, not truncated, to hit the exact pixels.
  dest_->DrawRotated(1, 2, 6, 4, *source_, std::numbers::pi, 1.0);
  auto copy = [](uint32_t s, uint32_t) { return std::optional<uint32_t>(s); };
  EXPECT_TRUE(SameGrid(Placed(background_, &sourceGrid_, 1, 2, copy), Snapshot(*dest_)));
}

TEST_F(DrawRotatedTest, NegativePositionMovesTheBoxToTheEdge) {
  // The source still reaches the destination (X + width >= 0), so the whole box is
  // drawn at the edge instead of being cut.
  dest_->DrawRotated(-5, -3, 6, 4, *source_, 0.0, 1.0);
  auto other = MakeSurface(10, 8, 15);
  Paint(*other, background_);
  other->DrawRotated(0, 0, 6, 4, *source_, 0.0, 1.0);
  EXPECT_TRUE(SameGrid(Snapshot(*other), Snapshot(*dest_)));
}

TEST_F(DrawRotatedTest, EarlyExitUsesTheSourceSize) {
  struct Case {
    int32_t x, y;
    bool draws;
  };
  // A box is dropped once X plus the source width is below zero: -7 + 6 is -1, but -6 + 6 is 0 and
  // still draws. Draw treats that same touching edge as a miss.
  for (const Case c : {Case{10, 0, false}, Case{0, 8, false}, Case{-7, 0, false}, Case{0, -5, false},
                       Case{-6, 0, true}, Case{0, -4, true}, Case{INT_MIN, 0, false}, Case{INT_MAX, 0, false}}) {
    Paint(*dest_, background_);
    dest_->DrawRotated(c.x, c.y, 6, 4, *source_, 0.0, 1.0);
    const bool drew = !SameGrid(background_, Snapshot(*dest_));
    EXPECT_EQ(drew, c.draws) << c.x << "," << c.y;
  }
}

TEST_F(DrawRotatedTest, RoundsTiesToEven) {
  // Scale 0.5, W 4 over a 6-column source: u runs 4, 3.5, 3, 2.5 -> columns
  // 4, 4, 3, 2 (ties to even); H 2 over 4 rows: v runs 2.5, 2 -> row 2 both times.
  dest_->DrawRotated(0, 0, 4, 2, *source_, 0.0, 0.5);
  // Rounding halves upwards would give columns 4, 4, 3, 3 and source row 3 for the first box row.
  const int32_t columns[] = {4, 4, 3, 2};
  for (int32_t j = 0; j < 2; ++j)
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(dest_->GetPixel(i, j), sourceGrid_.at(columns[i], 2)) << i << "," << j;
}

TEST_F(DrawRotatedTest, ZeroIsTransparent) {
  sourceGrid_.at(3, 2) = 0;
  Paint(*source_, sourceGrid_);
  // Scale 0: every box pixel shows source pixel (3, 2).
  dest_->DrawRotated(0, 0, 5, 5, *source_, 0.0, 0.0);
  EXPECT_TRUE(SameGrid(background_, Snapshot(*dest_)));
  // The second pass shows that the box really was drawn, so the first left the background because
  // of the value 0. (4, 4) is the last pixel of the 5 x 5 box and (5, 4) lies just outside.
  sourceGrid_.at(3, 2) = 0x1234;
  Paint(*source_, sourceGrid_);
  dest_->DrawRotated(0, 0, 5, 5, *source_, 0.0, 0.0);
  EXPECT_EQ(dest_->GetPixel(4, 4), 0x1234u);
  EXPECT_EQ(dest_->GetPixel(5, 4), 0x7777u);
}

TEST_F(DrawRotatedTest, HugeBoxIsClippedAndFinishes) {
  // 3 + INT_MAX does not fit in 32 bits, and walking the whole box would take far too long, so the
  // box must be cut to 7 x 6 pixels first. Scale 0 cancels the huge half-width, leaving source
  // pixel (3, 2) everywhere.
  dest_->DrawRotated(3, 2, INT_MAX, INT_MAX, *source_, 0.0, 0.0);
  Grid expected = background_;
  for (int32_t y = 2; y < 8; ++y)
    for (int32_t x = 3; x < 10; ++x) expected.at(x, y) = sourceGrid_.at(3, 2);
  EXPECT_TRUE(SameGrid(expected, Snapshot(*dest_)));
  dest_->DrawRotated(0, 0, INT_MIN, INT_MIN, *source_, 0.0, 1.0);  // empty box
  EXPECT_TRUE(SameGrid(expected, Snapshot(*dest_)));
}

TEST_F(DrawRotatedTest, NotANumberDrawsNothing) {
  // C++ leaves converting NaN or infinity to an integer undefined, so such coordinates have to be
  // rejected before they become pixel positions.
  dest_->DrawRotated(0, 0, 6, 4, *source_, std::nan(""), 1.0);
  dest_->DrawRotated(0, 0, 6, 4, *source_, 0.0, INFINITY);
  EXPECT_TRUE(SameGrid(background_, Snapshot(*dest_)));
}

TEST_F(DrawRotatedTest, OnlyTwoBytePixels) {
  auto dest32 = MakeSurface(10, 8, 32);
  auto source32 = MakeSurface(6, 4, 32);
  Paint(*source32, sourceGrid_);
  Paint(*dest32, background_);
  dest32->DrawRotated(0, 0, 6, 4, *source32, 0.0, 1.0);
  // A 4-byte source on a 2-byte destination is also ignored without an exception, although every
  // source value is nonzero and would show.
  dest_->DrawRotated(0, 0, 6, 4, *source32, 0.0, 1.0);
  EXPECT_TRUE(SameGrid(background_, Snapshot(*dest32)));
  EXPECT_TRUE(SameGrid(background_, Snapshot(*dest_)));
}

TEST_F(DrawRotatedTest, OntoAScreenSurface) {
  TScreen64 screen(7, 5, 15);
  Paint(screen, Grid(7, 5, 0x7777));
  // The half turn gives an upright 6 x 4 picture, so column 6 and row 4 of the padded screen must
  // keep 0x7777.
  screen.DrawRotated(0, 0, 6, 4, *source_, std::numbers::pi, 1.0);
  auto copy = [](uint32_t s, uint32_t) { return std::optional<uint32_t>(s); };
  EXPECT_TRUE(SameGrid(Placed(Grid(7, 5, 0x7777), &sourceGrid_, 0, 0, copy), Snapshot(screen)));
}

}  // namespace
