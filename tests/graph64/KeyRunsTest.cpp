// Keyed surfaces drawn through the runs of their shown pixels: the same pixels as
// testing every pixel against the key, at every clipped position, and never from
// runs that no longer describe the surface. FillUncovered clears exactly what a
// keyed cover drawn last leaves showing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "BlitTestSupport.h"
#include "graph64/graph64.h"

using blit_test::Grid;
using blit_test::MakeSurface;
using blit_test::Paint;
using blit_test::Placed;
using blit_test::SameGrid;
using blit_test::Snapshot;

namespace {

// Mostly key, with runs of every length, a run touching each edge and rows without any.
Grid KeyedPicture(int32_t w, int32_t h, uint32_t key, uint32_t mask, std::mt19937& rng) {
  // Rows 3 and 7, and so on every fourth, stay wholly key, so they hold no run at all.
  Grid g(w, h, key);
  for (int32_t y = 0; y < h; ++y) {
    if (y % 4 == 3) continue;
    for (int32_t x = 0; x < w; ++x) {
      const bool edge = x == 0 || x == w - 1;
      // In the other rows both edge columns are shown, so a run starts at x = 0 and one ends at x
      // = w - 1. Between them about one pixel in three is shown, which leaves mostly short runs
      // and gaps.
      if (edge || rng() % 3 == 0) {
        uint32_t v;
        // Redraws until the masked value differs from the key, since a chance hit would silently
        // break the edge guarantee. It ends only if the mask allows some value other than the key.
        do v = static_cast<uint32_t>(rng()) & mask;
        while (v == key);
        g.at(x, y) = v;
      }
    }
  }
  return g;
}

// The reference rule for one pixel: nullopt leaves what the destination holds. The key is compared
// whole, so it has to fit the depth under test.
std::optional<uint32_t> CopyUnlessKey(uint32_t s, uint32_t key) {
  if (s == key) return std::nullopt;
  return s;
}

// One pixel depth with a key that fits it. The three keys include 0, so a key is also tested that
// equals a cleared pixel.
struct Depth {
  uint16_t bits;
  uint32_t key;
};

class KeyRunsDepth : public ::testing::TestWithParam<Depth> {};

TEST_P(KeyRunsDepth, DrawFromRunsMatchesTheKeyTestAtEveryPosition) {
  const Depth depth = GetParam();
  std::mt19937 rng(7);
  const uint32_t mask = blit_test::ValueMask(depth.bits);
  const Grid picture = KeyedPicture(13, 9, depth.key, mask, rng);
  auto source = MakeSurface(13, 9, depth.bits);
  Paint(*source, picture);
  source->TransparentColor = depth.key;
  source->Transparent = true;
  // Runs are read from the pixels and key as they stand, so this comes after Paint and after both
  // transparency fields are set.
  PrepareKeyRuns(*source);
  const Grid background = blit_test::RandomGrid(10, 7, mask, rng);
  // The ranges pass complete misses on all four sides. The 13 x 9 source ends at column -2 for X =
  // -14 and at row -2 for Y = -10, and starts beyond the 10 x 7 destination from X = 10 or Y = 7.
  // In between lies each partial clip.
  for (int32_t Y = -10; Y <= 8; ++Y) {
    for (int32_t X = -14; X <= 11; ++X) {
      auto dest = MakeSurface(10, 7, depth.bits);
      Paint(*dest, background);
      dest->Draw(X, Y, *source);
      // The expected picture is built from the two grids alone, so it shares neither the runs nor
      // the clipping of the drawing code.
      const Grid expected =
          Placed(background, &picture, X, Y, [&](uint32_t s, uint32_t) { return CopyUnlessKey(s, depth.key); });
      ASSERT_TRUE(SameGrid(expected, Snapshot(*dest))) << "at (" << X << ", " << Y << ")";
    }
  }
}

// The runs path against the key test on a twin that has never been drawn (its
// first draw tests every pixel), for the blends that honour the key.
TEST_P(KeyRunsDepth, KeyedBlendsFromRunsMatchTheKeyTest) {
  const Depth depth = GetParam();
  std::mt19937 rng(11);
  const uint32_t mask = blit_test::ValueMask(depth.bits);
  const Grid picture = KeyedPicture(21, 11, depth.key, mask, rng);
  const Grid background = blit_test::RandomGrid(24, 14, mask, rng);
  using Blit = std::function<void(TBitmap64&, TBitmap64&, int32_t, int32_t)>;
  const std::pair<const char*, Blit> blits[] = {
      {"DrawBlend 0.7/1.0", [](TBitmap64& d, TBitmap64& s, int32_t x, int32_t y) { d.DrawBlend(x, y, s, 0.7f, 1.0f); }},
      {"DrawBlend 0.5/0.5", [](TBitmap64& d, TBitmap64& s, int32_t x, int32_t y) { d.DrawBlend(x, y, s, 0.5f, 0.5f); }},
      {"DrawAdd", [](TBitmap64& d, TBitmap64& s, int32_t x, int32_t y) { d.DrawAdd(x, y, s, 1.0f, 0.25f, 2.0f); }},
      {"DrawLens", [](TBitmap64& d, TBitmap64& s, int32_t x, int32_t y) { d.DrawLens(x, y, s); }},
      {"DrawLens colour", [](TBitmap64& d, TBitmap64& s, int32_t x, int32_t y) { d.DrawLens(x, y, s, 9, 200, 77); }},
  };
  // The 21 x 11 source on a 24 x 14 destination: {0, 0} and {3, 2} fit whole, the latter touching
  // the right edge (3 + 21 = 24). {-5, -3} and {10, 8} clip two sides each, {-20, 0} leaves only
  // source column 20, and {23, 13} leaves only source pixel (0, 0) in the last corner.
  const int32_t positions[][2] = {{0, 0}, {3, 2}, {-5, -3}, {10, 8}, {-20, 0}, {23, 13}};
  for (const auto& [name, blit] : blits) {
    for (const auto& p : positions) {
      auto withRuns = MakeSurface(21, 11, depth.bits);
      // The twin is built anew for each position because a second unchanged draw would read runs,
      // and both sides would then take the same path.
      auto twin = MakeSurface(21, 11, depth.bits);
      for (TBitmap64* s : {withRuns.get(), twin.get()}) {
        Paint(*s, picture);
        s->TransparentColor = depth.key;
        s->Transparent = true;
      }
      // Only this one gets its runs beforehand; pixels, key and background are otherwise
      // identical, so a difference can come only from the path taken.
      PrepareKeyRuns(*withRuns);
      auto a = MakeSurface(24, 14, depth.bits), b = MakeSurface(24, 14, depth.bits);
      Paint(*a, background);
      Paint(*b, background);
      blit(*a, *withRuns, p[0], p[1]);
      blit(*b, *twin, p[0], p[1]);
      EXPECT_TRUE(SameGrid(Snapshot(*b), Snapshot(*a))) << name << " at (" << p[0] << ", " << p[1] << ")";
    }
  }
}

// The suffix is the bit count, so the depths listed must differ or the test names would collide.
INSTANTIATE_TEST_SUITE_P(Depths, KeyRunsDepth,
                         ::testing::Values(Depth{15, 0x7C00}, Depth{16, 0}, Depth{32, 0x00FF00FF}),
                         [](const auto& p) { return "Depth" + std::to_string(p.param.bits); });

// Every way a surface can change after its runs were read: the next draw shows
// the change.
TEST(KeyRuns, AChangedSourceIsNeverDrawnFromOldRuns) {
  constexpr uint32_t key = 0x7C00;
  using Change = std::function<void(TBitmap64&)>;
  const std::pair<const char*, Change> changes[] = {
      {"PutPixel", [](TBitmap64& s) { s.PutPixel(2, 1, 0x1234); }},
      {"FillRect over key", [](TBitmap64& s) { s.FillRect(0, 0, 5, 2, 0x0421); }},
      {"FillRect with key", [](TBitmap64& s) { s.FillRect(0, 0, 5, 2, key); }},
      {"written through RowAddress", [](TBitmap64& s) {
         // Byte 4 is pixel 2 at two bytes a pixel. Row 3 was left all key by KeyedPicture, so old
         // runs would hold nothing there and the new pixel would be missed.
         const uint16_t v = 0x2222;
         std::memcpy(s.RowAddress(3) + 4, &v, 2);
       }},
      {"written through Bits, then marked", [](TBitmap64& s) {
         // A write through the Bits pointer is followed by MarkChanged, while the RowAddress case
         // above makes no such call. Both routes must lead to fresh runs.
         std::memset(s.Bits, 0x11, static_cast<size_t>(s.Pitch));
         s.MarkChanged();
       }},
      {"another key", [](TBitmap64& s) { s.TransparentColor = 0x0000; }},
      {"key off", [](TBitmap64& s) { s.Transparent = false; }},
      {"DrawBlend into it", [](TBitmap64& s) {
         // Here the keyed surface is the destination of another drawing, which must count as a
         // change just as a direct store does.
         TBitmap64 spot(0, 0, 15);
         spot.SetSize(2, 2);
         spot.FillRect(0, 0, 2, 2, 0x0003);
         s.DrawBlend(1, 1, spot, 1.0f, 1.0f);
       }},
      {"resized", [](TBitmap64& s) {
         // The new size is smaller than 8 x 6, so old runs would reach past it. The fill gives the
         // resized surface known contents.
         s.SetSize(6, 5);
         s.FillRect(0, 0, 6, 5, 0x0155);
       }},
  };
  std::mt19937 rng(3);
  const Grid picture = KeyedPicture(8, 6, key, 0x7FFF, rng);
  for (const auto& [name, change] : changes) {
    auto source = MakeSurface(8, 6, 15);
    Paint(*source, picture);
    source->TransparentColor = key;
    source->Transparent = true;
    auto dest = MakeSurface(10, 8, 15);
    dest->Draw(1, 1, *source);
    dest->Draw(1, 1, *source);  // the second unchanged draw reads the runs
    change(*source);
    // Wipes the two earlier draws, otherwise pixels left by them could pass for pixels of the
    // third.
    dest->FillRect(0, 0, 10, 8, 0x0007);
    dest->Draw(1, 1, *source);
    // Taken after the change, so the expectation follows the current size, pixels, key and
    // Transparent flag rather than the original picture.
    const Grid now = Snapshot(*source);
    const Grid expected = Placed(Grid(10, 8, 0x0007), &now, 1, 1, [&](uint32_t s, uint32_t) -> std::optional<uint32_t> {
      if (source->Transparent && s == (source->TransparentColor & 0xFFFF)) return std::nullopt;
      return s;
    });
    EXPECT_TRUE(SameGrid(expected, Snapshot(*dest))) << name;
  }
}

// DrawBlend compares the whole 32-bit key: a key above 0xFFFF keys nothing there,
// although Draw, which takes its low 16 bits, skips pixels from the same runs.
TEST(KeyRuns, AKeyAboveSixteenBitsKeysDrawButNotDrawBlend) {
  auto source = MakeSurface(4, 1, 15);
  Paint(*source, [] {
    Grid g(4, 1);
    g.pixels = {0x7C00, 0x0001, 0x7C00, 0x0002};
    return g;
  }());
  // The low 16 bits, 0x17C00 & 0xFFFF = 0x7C00, match pixels 0 and 2, but no 16-bit pixel can
  // equal the whole value.
  source->TransparentColor = 0x17C00;
  source->Transparent = true;
  PrepareKeyRuns(*source);
  auto dest = MakeSurface(4, 1, 15);
  dest->FillRect(0, 0, 4, 1, 0x0010);
  dest->Draw(0, 0, *source);
  EXPECT_EQ(Snapshot(*dest).pixels, (std::vector<uint32_t>{0x0010, 0x0001, 0x0010, 0x0002}));
  dest->FillRect(0, 0, 4, 1, 0x0010);
  dest->DrawBlend(0, 0, *source, 1.0f, 1.0f);
  // All four pixels are added to the 0x0010 background: 0x7C00 gives 0x7C10 where Draw left
  // 0x0010, and 0x0001 gives 0x0011.
  EXPECT_EQ(Snapshot(*dest).pixels, (std::vector<uint32_t>{0x7C10, 0x0011, 0x7C10, 0x0012}));
}

// A keyed surface drawn onto itself reads what the walk has already written; its
// runs must not be used there.
TEST(KeyRuns, ASurfaceDrawnOntoItselfStillWalksPixelByPixel) {
  std::mt19937 rng(5);
  const Grid picture = KeyedPicture(12, 6, 0x7C00, 0x7FFF, rng);
  auto s = MakeSurface(12, 6, 15);
  Paint(*s, picture);
  s->TransparentColor = 0x7C00;
  s->Transparent = true;
  PrepareKeyRuns(*s);
  // The shown corner value at (0, 0) lands on (1, 1), is read again there and goes on to (2, 2).
  // Runs read beforehand would still judge (1, 1) by its old pixel.
  s->Draw(1, 1, *s);
  const Grid expected = Placed(picture, nullptr, 1, 1, [](uint32_t v, uint32_t) { return CopyUnlessKey(v, 0x7C00); });
  EXPECT_TRUE(SameGrid(expected, Snapshot(*s)));
}

// Where the 15 x 9 cover lies on a 12 x 10 frame, whether its key counts, and its depth. The name
// becomes part of the test name, so it must be unique and alphanumeric.
struct CoverCase {
  const char* name;
  int32_t X, Y;
  bool transparent;
  uint16_t coverDepth;
};

class FillUncoveredCase : public ::testing::TestWithParam<CoverCase> {};

// Clearing everything, drawing, then the cover, gives the frame that clearing only
// what FillUncovered fills gives, whatever was drawn in between.
TEST_P(FillUncoveredCase, LeavesTheFrameAsAWholeClearWould) {
  const CoverCase c = GetParam();
  std::mt19937 rng(17);
  const Grid picture = KeyedPicture(15, 9, 0x7C00, 0x7FFF, rng);
  auto cover = MakeSurface(15, 9, c.coverDepth);
  Paint(*cover, picture);
  cover->TransparentColor = 0x7C00;
  cover->Transparent = c.transparent;
  const Grid leftover = blit_test::RandomGrid(12, 10, 0x7FFF, rng);
  const Grid scribble = blit_test::RandomGrid(5, 4, 0x7FFF, rng);
  auto sprite = MakeSurface(5, 4, 15);
  Paint(*sprite, scribble);

  // Both frames start from the same random leftovers, so a pixel FillUncovered wrongly skips keeps
  // a value that is likely to show in the comparison.
  auto whole = MakeSurface(12, 10, 15), part = MakeSurface(12, 10, 15);
  Paint(*whole, leftover);
  Paint(*part, leftover);
  whole->FillRect(0, 0, 12, 10, 0x0005);
  FillUncovered(*part, c.X, c.Y, *cover, 0x0005);
  for (TBitmap64* d : {whole.get(), part.get()}) {
    // The blend reads what lies below it, so under shown cover pixels the two frames may differ
    // here. The cover has to come last to overwrite those differences.
    d->DrawBlend(2, 3, *sprite, 0.8f, 1.0f);
    d->PutPixel(0, 0, 0x0300);
    // The 32-bit cover is not drawn on a 15-bit frame, so nothing hides leftovers there and
    // FillUncovered must have filled the whole frame for the two to agree.
    if (d->BytesPerPixel == cover->BytesPerPixel) d->Draw(c.X, c.Y, *cover);
  }
  EXPECT_TRUE(SameGrid(Snapshot(*whole), Snapshot(*part)));
}

// Inside spans columns 0 to 11 and rows 0 to 8, leaving row 9 open. ClippedLeftTop shows columns 0
// to 10 and rows 0 to 5. The two missing cases begin at column 12 or end at column -1, so they
// cover nothing, and Opaque hides even its key pixels.
INSTANTIATE_TEST_SUITE_P(
    Covers, FillUncoveredCase,
    ::testing::Values(CoverCase{"Inside", 0, 0, true, 15}, CoverCase{"ClippedLeftTop", -4, -3, true, 15},
                      CoverCase{"ClippedRightBottom", 5, 6, true, 15}, CoverCase{"Missing", 12, 0, true, 15},
                      CoverCase{"MissingLeft", -15, 2, true, 15}, CoverCase{"Opaque", 2, 1, false, 15},
                      CoverCase{"OtherPixelSize", 0, 0, true, 32}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(FillUncovered, PaintsExactlyTheKeyAndTheOutside) {
  auto cover = MakeSurface(3, 2, 15);
  Grid g(3, 2);
  g.pixels = {0x7C00, 0x0001, 0x7C00,  //
              0x0002, 0x7C00, 0x7C00};
  Paint(*cover, g);
  cover->TransparentColor = 0x7C00;
  cover->Transparent = true;
  auto dest = MakeSurface(5, 3, 15);
  dest->FillRect(0, 0, 5, 3, 0x0111);
  // Cover pixels (1, 0) and (0, 1) are the only ones not key. Shifted by (1, 1) they are (2, 1)
  // and (1, 2), the two places where 0x0111 must survive.
  FillUncovered(*dest, 1, 1, *cover, 0x0005);
  EXPECT_EQ(Snapshot(*dest).pixels, (std::vector<uint32_t>{0x0005, 0x0005, 0x0005, 0x0005, 0x0005,  //
                                                           0x0005, 0x0005, 0x0111, 0x0005, 0x0005,  //
                                                           0x0005, 0x0111, 0x0005, 0x0005, 0x0005}));
}

}  // namespace
