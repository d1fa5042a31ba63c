// DrawBlend, DrawAdd and both DrawLens forms: channel arithmetic, saturation,
// weights, keys, depth tests, clipping, self-overlap.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "BlitTestSupport.h"
#include "graph64/graph64.h"

using blit_test::Grid;
using blit_test::MakeSurface;
using blit_test::NumberedGrid;
using blit_test::Paint;
using blit_test::Placed;
using blit_test::RandomGrid;
using blit_test::SameGrid;
using blit_test::Snapshot;
using blit_test::ValueMask;

namespace {

// --- The arithmetic as the formats define it, pixel by pixel -------------------------

int32_t Weight(float w) { return static_cast<int32_t>(w * 128.0f); }

// Channel c (0 red, 1 green, 2 blue) of a pixel value. Red of a 2-byte pixel is
// the whole value shifted down, so a 15-bit pixel's top bit counts as red 32.
int64_t Channel(uint16_t depth, uint32_t p, int c) {
  switch (depth) {
    case 15: return c == 0 ? p >> 10 : c == 1 ? (p & 0x03E0) >> 5 : p & 0x1F;
    case 16: return c == 0 ? p >> 11 : c == 1 ? (p & 0x07E0) >> 5 : p & 0x1F;
    default: return (p >> (16 - 8 * c)) & 0xFF;
  }
}

uint32_t Pack(uint16_t depth, const int64_t (&ch)[3]) {
  const int64_t greenMax = depth == 16 ? 63 : depth == 15 ? 31 : 255;
  const int64_t max[3] = {depth == 32 ? 255 : 31, greenMax, depth == 32 ? 255 : 31};
  int64_t v[3];
  for (int c = 0; c < 3; ++c) v[c] = ch[c] < 0 ? 0 : ch[c] > max[c] ? max[c] : ch[c];
  switch (depth) {
    case 15: return static_cast<uint32_t>((v[0] << 10) + (v[1] << 5) + v[2]);
    case 16: return static_cast<uint32_t>((v[0] << 11) + (v[1] << 5) + v[2]);
    default: return static_cast<uint32_t>((v[0] << 16) + (v[1] << 8) + v[2]);
  }
}

uint32_t BlendPixel(uint16_t depth, uint32_t s, uint32_t d, float sourceWeight, float destWeight) {
  const int64_t ws = Weight(sourceWeight), wd = Weight(destWeight);
  int64_t ch[3];
  for (int c = 0; c < 3; ++c) ch[c] = (Channel(depth, s, c) * ws + Channel(depth, d, c) * wd) >> 7;
  return Pack(depth, ch);
}

uint32_t AddPixel(uint16_t depth, uint32_t s, uint32_t d, const float (&weights)[3]) {
  int64_t ch[3];
  for (int c = 0; c < 3; ++c) ch[c] = Channel(depth, d, c) + ((Channel(depth, s, c) * Weight(weights[c])) >> 7);
  return Pack(depth, ch);
}

uint32_t HalfMaskOf(uint16_t depth) { return depth == 15 ? 0x3DEF : depth == 16 ? 0xFBEF : 0x7F7F7F; }

uint32_t LensPixel(uint16_t depth, uint32_t s, uint32_t d) {
  const uint32_t m = HalfMaskOf(depth);
  return ((d >> 1) & m) + ((s >> 1) & m);
}

// Whole-value key for DrawBlend and DrawAdd; low 16 bits for 2-byte lenses.
std::optional<uint32_t> WholeKey(const TBitmap64& source) {
  if (!source.Transparent) return std::nullopt;
  return source.TransparentColor;
}
std::optional<uint32_t> LensKey(const TBitmap64& source) {
  if (!source.Transparent) return std::nullopt;
  return source.BytesPerPixel == 2 ? source.TransparentColor & 0xFFFF : source.TransparentColor;
}

// --- Single pixels: the cases that show each rule -------------------------------------

struct PixelCase {
  const char* what;
  uint16_t depth;
  std::function<void(TBitmap64& dest, TBitmap64& source)> draw;
  uint32_t source, dest, expected;
};

// Each case draws a 1 x 1 source and a 13 x 1 source of the same value, so both
// the sixteen-byte path and the pixel-at-a-time path are checked.
void RunPixelCases(const std::vector<PixelCase>& cases) {
  for (const PixelCase& c : cases) {
    for (const int32_t width : {1, 13}) {
      auto dest = MakeSurface(width, 1, c.depth);
      auto source = MakeSurface(width, 1, c.depth);
      Paint(*dest, Grid(width, 1, c.dest));
      Paint(*source, Grid(width, 1, c.source));
      c.draw(*dest, *source);
      for (int32_t x = 0; x < width; ++x)
        EXPECT_EQ(dest->GetPixel(x, 0), c.expected) << c.what << ", width " << width << ", pixel " << x;
    }
  }
}

auto Blend(float ws, float wd) {
  return [=](TBitmap64& d, TBitmap64& s) { d.DrawBlend(0, 0, s, ws, wd); };
}
auto Add(float r, float g, float b) {
  return [=](TBitmap64& d, TBitmap64& s) { d.DrawAdd(0, 0, s, r, g, b); };
}
auto PlainLens() {
  return [](TBitmap64& d, TBitmap64& s) { d.DrawLens(0, 0, s); };
}
auto TintedLens(uint8_t r, uint8_t g, uint8_t b) {
  return [=](TBitmap64& d, TBitmap64& s) { d.DrawLens(0, 0, s, r, g, b); };
}

TEST(DrawBlend, ChannelArithmetic) {
  RunPixelCases({
      {"15: (1, 1) of white saturates everything", 15, Blend(1, 1), 0x7FFF, 0x1234, 0x7FFF},
      {"15: (1, 1) of white onto black", 15, Blend(1, 1), 0x7FFF, 0x0000, 0x7FFF},
      {"16: (1, 1) green saturates at 63", 16, Blend(1, 1), 0x07E0, 0x0020, 0x07E0},
      {"16: (1, 1) red saturates at 31", 16, Blend(1, 1), 0xF800, 0x0800, 0xF800},
      {"16: (1, 1) all channels", 16, Blend(1, 1), 0xFFFF, 0x0841, 0xFFFF},
      {"15: (0.5, 1) red 31 onto red 10 is 25", 15, Blend(0.5f, 1), 0x7C00, 0x2800, 0x6400},
      {"16: (1, 0) reproduces the source", 16, Blend(1, 0), 0xABCD, 0x1234, 0xABCD},
      {"15: 0.999 is weight 127", 15, Blend(0.999f, 0), 0x001F, 0x0000, 0x001E},
      {"15: 1.0 is weight 128", 15, Blend(1.0f, 0), 0x001F, 0x0000, 0x001F},
      {"15: blue saturates without carrying into green", 15, Blend(1, 1), 0x001F, 0x0001, 0x001F},
      {"15: green saturates without carrying into red", 15, Blend(1, 1), 0x03E0, 0x0020, 0x03E0},
      {"15: top bit counts as red 32, saturated", 15, Blend(1, 0), 0x8000, 0x0000, 0x7C00},
      {"15: top bit counts as red 32, halved", 15, Blend(0.5f, 0), 0x8000, 0x0000, 0x4000},
      {"15: top bit of the destination, additive", 15, Blend(0, 1), 0x0000, 0x8001, 0x7C01},
      {"15: (0.5, 0.5) cross-fade truncates", 15, Blend(0.5f, 0.5f), 0x0421, 0x0000, 0x0000},
      {"15: (3, 7) large weights", 15, Blend(3, 7), 0x0421, 0x0421, 0x294A},
      {"15: (1.8, 1) near star", 15, Blend(1.8f, 1), 0x0C63, 0x0000, 0x14A5},
      {"32: (0.5, 1) additive, top byte dropped", 32, Blend(0.5f, 1), 0x00FF8040, 0xFF102030, 0x008F6050},
      {"32: (1, 1) saturates at 255", 32, Blend(1, 1), 0x00F0F0F0, 0x00202020, 0x00FFFFFF},
      {"32: (0.25, 0.75)", 32, Blend(0.25f, 0.75f), 0x00FF0000, 0x00000080, 0x003F0060},
      // Negative weights are not part of the format's definition: channels stop at 0.
      {"15: (1, -1) stops at 0", 15, Blend(1, -1), 0x2805, 0x5001, 0x0004},
      {"32: (-1, 1) stops at 0", 32, Blend(-1, 1), 0x00100010, 0x00200001, 0x00100000},
  });
}

TEST(DrawAdd, ChannelArithmetic) {
  RunPixelCases({
      {"15: separate weights", 15, Add(1, 0.5f, 0), 0x7FFF, 0x0000, 0x7DE0},
      {"15: saturates per channel", 15, Add(1, 1, 1), 0x7FFF, 0x0421, 0x7FFF},
      {"16: green to 63", 16, Add(0, 1, 0), 0x07E0, 0x0820, 0x0FE0},
      {"15: top bit of the source counts as red 32", 15, Add(0.5f, 0, 0), 0x8000, 0x0400, 0x4400},
      {"15: 0.999 truncates to 127", 15, Add(0, 0, 0.999f), 0x001F, 0x0000, 0x001E},
      {"32: per channel, saturated, top byte dropped", 32, Add(1, 0.5f, 0.25f), 0x00808080, 0xAAF01010,
       0x00FF5030},
      {"32: nothing added keeps the destination", 32, Add(0, 0, 0), 0x00FFFFFF, 0x00123456, 0x00123456},
  });
}

TEST(DrawLens, HalfOfEach) {
  RunPixelCases({
      {"15: white over black is 0x3DEF", 15, PlainLens(), 0x0000, 0x7FFF, 0x3DEF},
      {"15: black over white", 15, PlainLens(), 0x7FFF, 0x0000, 0x3DEF},
      {"16: white and white", 16, PlainLens(), 0xFFFF, 0xFFFF, 0xF7DE},
      {"15: low bits dropped, no borrow", 15, PlainLens(), 0x0421, 0x0421, 0x0000},
      {"32: top byte never set", 32, PlainLens(), 0x00000000, 0xFFFFFFFF, 0x007F7F7F},
  });
}

TEST(DrawLens, WithColorIgnoresTheDestination) {
  RunPixelCases({
      {"15: white colour over black source", 15, TintedLens(255, 255, 255), 0x0000, 0x1234, 0x3DEF},
      {"15: white colour over white source", 15, TintedLens(255, 255, 255), 0x7FFF, 0x0000, 0x7BDE},
      {"16: red", 16, TintedLens(255, 0, 0), 0x0000, 0xFFFF, 0x7800},
      {"32: colour and source", 32, TintedLens(0x10, 0x20, 0x30), 0x00FEFEFE, 0xFFFFFFFF, 0x00878F97},
  });
  // Twice gives the same picture.
  auto dest = MakeSurface(9, 1, 15);
  auto source = MakeSurface(9, 1, 15);
  Paint(*source, NumberedGrid(9, 1, 0x0C63));
  dest->DrawLens(0, 0, *source, 40, 80, 120);
  const Grid once = Snapshot(*dest);
  dest->DrawLens(0, 0, *source, 40, 80, 120);
  EXPECT_TRUE(SameGrid(once, Snapshot(*dest)));
}

TEST(DrawLens, SixteenBitSourceOnFifteenBitDestinationUsesTheDestinationMask) {
  auto dest = MakeSurface(3, 1, 15);
  auto source = MakeSurface(3, 1, 16);
  Paint(*source, Grid(3, 1, 0xFFFF));
  Paint(*dest, Grid(3, 1, 0));
  EXPECT_THROW(dest->DrawBlend(0, 0, *source, 1, 1), Exception);
  dest->DrawLens(0, 0, *source);
  EXPECT_EQ(dest->GetPixel(1, 0), 0x3DEFu);  // a 16-bit mask would give 0x7BEF
  // The colour is made in the source's format: red 128 is 0x8000 at 16 bits, whose
  // halved value has no red left under the 15-bit mask (0x2000 if made at 15 bits).
  Paint(*source, Grid(3, 1, 0));
  dest->DrawLens(0, 0, *source, 128, 0, 0);
  EXPECT_EQ(dest->GetPixel(1, 0), 0x0000u);
}

TEST(DrawLens, OtherDepthsDrawNothingAndRaiseNothing) {
  for (const uint16_t depth : {8, 24}) {
    auto dest = MakeSurface(4, 4, depth);
    auto source = MakeSurface(4, 4, depth);
    const size_t bytes = static_cast<size_t>(16 * dest->BytesPerPixel);
    std::memset(source->Bits, 0xAB, bytes);
    std::memset(dest->Bits, 0x11, bytes);
    EXPECT_NO_THROW(dest->DrawLens(0, 0, *source));
    EXPECT_NO_THROW(dest->DrawLens(0, 0, *source, 1, 2, 3));
    EXPECT_NO_THROW(dest->DrawBlend(0, 0, *source, 1, 1));
    EXPECT_NO_THROW(dest->DrawAdd(0, 0, *source, 1, 1, 1));
    for (size_t i = 0; i < bytes; ++i) ASSERT_EQ(dest->Bits[i], 0x11) << depth;
  }
}

// --- Keys ---------------------------------------------------------------------------

enum class Op { Blend, Add, Lens, TintedLens };
const char* Name(Op op) {
  switch (op) {
    case Op::Blend: return "DrawBlend";
    case Op::Add: return "DrawAdd";
    case Op::Lens: return "DrawLens";
    default: return "DrawLens with colour";
  }
}
void RunOp(Op op, TBitmap64& dest, int32_t x, int32_t y, TBitmap64& source) {
  switch (op) {
    case Op::Blend: dest.DrawBlend(x, y, source, 1, 1); break;
    case Op::Add: dest.DrawAdd(x, y, source, 1, 1, 1); break;
    case Op::Lens: dest.DrawLens(x, y, source); break;
    case Op::TintedLens: dest.DrawLens(x, y, source, 200, 100, 50); break;
  }
}

TEST(BlendFamily, KeyRules) {
  struct Case {
    uint16_t depth;
    uint32_t key, pixel;
    bool blendSkips, lensSkips;
  };
  const Case cases[] = {
      {15, 0x7C00, 0x7C00, true, true},
      {16, 0x7C00, 0x7C01, false, false},
      {15, 0x17C00, 0x7C00, false, true},  // whole key for DrawBlend/DrawAdd, low 16 bits for the lenses
      {16, 0x10421, 0x0421, false, true},
      {32, 0x01FF0000, 0x00FF0000, false, false},
      {32, 0x01FF0000, 0x01FF0000, true, true},
  };
  for (const Op op : {Op::Blend, Op::Add, Op::Lens, Op::TintedLens}) {
    for (const Case& c : cases) {
      constexpr int32_t kWidth = 19;
      auto dest = MakeSurface(kWidth, 1, c.depth);
      auto source = MakeSurface(kWidth, 1, c.depth);
      Grid sourceGrid = NumberedGrid(kWidth, 1, 0x21, 0x0421);
      for (int32_t x = 0; x < kWidth; x += 4) sourceGrid.at(x, 0) = c.pixel;
      Paint(*source, sourceGrid);
      const Grid before(kWidth, 1, 0x1CE7);
      Paint(*dest, before);
      source->Transparent = true;
      source->TransparentColor = c.key;
      RunOp(op, *dest, 0, 0, *source);
      // The same draw without key gives the value of every pixel that is not skipped.
      auto reference = MakeSurface(kWidth, 1, c.depth);
      Paint(*reference, before);
      source->Transparent = false;
      RunOp(op, *reference, 0, 0, *source);
      const bool skips = op == Op::Blend || op == Op::Add ? c.blendSkips : c.lensSkips;
      for (int32_t x = 0; x < kWidth; ++x) {
        const bool keyPixel = x % 4 == 0;
        const uint32_t expected = keyPixel && skips ? before.at(x, 0) : reference->GetPixel(x, 0);
        ASSERT_NE(reference->GetPixel(x, 0), before.at(x, 0)) << "fixture must change every pixel";
        EXPECT_EQ(dest->GetPixel(x, 0), expected) << Name(op) << " depth " << c.depth << " key 0x" << std::hex << c.key
                                                  << " pixel " << std::dec << x;
      }
    }
  }
}

// --- Depth tests and early exits ---------------------------------------------------------

TEST(BlendFamily, DepthTestsComeAfterTheEarlyExits) {
  struct Case {
    Op op;
    uint16_t destDepth, sourceDepth;
    bool raisesWhenPlaced;
    const char* message;
    bool edgeCounts;  // X + width = 0 is not yet a miss
  };
  const Case cases[] = {
      {Op::Blend, 15, 16, true, "Can't DrawBlend with diferent color depth", true},
      {Op::Blend, 15, 32, true, "Can't DrawBlend with diferent color depth", true},
      {Op::Add, 16, 15, true, "Sorry, can't ....", true},
      {Op::Add, 32, 16, true, "Sorry, can't ....", true},
      {Op::Lens, 15, 16, false, "", false},
      {Op::Lens, 15, 32, true, "Can't DrawLens with diferent bpp", false},
      {Op::TintedLens, 16, 15, false, "", false},
      {Op::TintedLens, 32, 15, true, "Can't DrawLens with diferent bpp", false},
  };
  struct Position {
    int32_t x, y;
    bool overlaps;  // some source pixel lands on the destination
    bool touches;   // right or bottom edge exactly on the destination's left or top edge
  };
  // Destination 6 x 4, source 3 x 2.
  const Position positions[] = {{1, 1, true, false},    {-2, -1, true, false}, {5, 3, true, false},
                                {-3, 0, false, true},   {0, -2, false, true},  {-4, 0, false, false},
                                {6, 0, false, false},   {0, 4, false, false},  {INT_MIN, 0, false, false},
                                {INT_MAX, 0, false, false}};
  for (const Case& c : cases) {
    for (const Position& p : positions) {
      auto dest = MakeSurface(6, 4, c.destDepth);
      auto source = MakeSurface(3, 2, c.sourceDepth);
      Paint(*source, Grid(3, 2, 0x1234));
      const Grid before = NumberedGrid(6, 4, 0x21);
      Paint(*dest, before);
      const bool raises = c.raisesWhenPlaced && (p.overlaps || (p.touches && c.edgeCounts));
      std::string what;
      try {
        RunOp(c.op, *dest, p.x, p.y, *source);
      } catch (const Exception& e) {
        what = e.what();
      }
      EXPECT_EQ(what, raises ? c.message : "") << Name(c.op) << " " << c.destDepth << "<-" << c.sourceDepth << " at "
                                               << p.x << "," << p.y;
      if (raises) {
        EXPECT_TRUE(SameGrid(before, Snapshot(*dest)));
      }
    }
  }
}

// --- Against the definition: random pixels, every weight kind, every position -----------

struct WeightCase {
  float source, dest;
};

class BlendAgainstDefinition : public ::testing::TestWithParam<uint16_t> {};

TEST_P(BlendAgainstDefinition, RandomRowsAndWeights) {
  const uint16_t depth = GetParam();
  std::mt19937 rng(depth * 7919u);
  // Plain additive, half, cross-fades, a near star, weights past the sixteen-bit
  // lane range, truncation, negative and absurd weights.
  const WeightCase weights[] = {{1, 1},    {0.5f, 1},  {1, 0},       {0.25f, 0.75f}, {1.8f, 1},   {0, 1},
                                {3, 7},    {7.9f, 1},  {0.999f, 0.5f}, {-1, 1},      {1, -0.5f},  {600, 1},
                                {0.3f, 2}, {2, 0.01f}, {8.2f, 0}};
  for (const int32_t width : {1, 7, 8, 9, 16, 19, 33}) {
    const Grid sourceGrid = RandomGrid(width, 3, ValueMask(depth), rng);
    const Grid destGrid = RandomGrid(width + 3, 4, ValueMask(depth), rng);
    auto source = MakeSurface(width, 3, depth);
    auto dest = MakeSurface(width + 3, 4, depth);
    Paint(*source, sourceGrid);
    for (const bool keyed : {false, true}) {
      source->Transparent = keyed;
      source->TransparentColor = sourceGrid.at(width / 2, 1);
      const std::optional<uint32_t> key = WholeKey(*source);
      for (const WeightCase& w : weights) {
        Paint(*dest, destGrid);
        dest->DrawBlend(2, 1, *source, w.source, w.dest);
        const Grid expected = Placed(destGrid, &sourceGrid, 2, 1, [&](uint32_t s, uint32_t d) -> std::optional<uint32_t> {
          if (key && s == *key) return std::nullopt;
          return BlendPixel(depth, s, d, w.source, w.dest);
        });
        ASSERT_TRUE(SameGrid(expected, Snapshot(*dest))) << "width " << width << " keyed " << keyed << " weights "
                                                         << w.source << ", " << w.dest;

        const float channelWeights[3] = {w.source, w.dest, w.source * 0.5f};
        Paint(*dest, destGrid);
        dest->DrawAdd(2, 1, *source, channelWeights[0], channelWeights[1], channelWeights[2]);
        const Grid added = Placed(destGrid, &sourceGrid, 2, 1, [&](uint32_t s, uint32_t d) -> std::optional<uint32_t> {
          if (key && s == *key) return std::nullopt;
          return AddPixel(depth, s, d, channelWeights);
        });
        ASSERT_TRUE(SameGrid(added, Snapshot(*dest))) << "DrawAdd width " << width << " keyed " << keyed;
      }
      Paint(*dest, destGrid);
      dest->DrawLens(2, 1, *source);
      const std::optional<uint32_t> lensKey = LensKey(*source);
      const Grid lens = Placed(destGrid, &sourceGrid, 2, 1, [&](uint32_t s, uint32_t d) -> std::optional<uint32_t> {
        if (lensKey && s == *lensKey) return std::nullopt;
        return LensPixel(depth, s, d);
      });
      ASSERT_TRUE(SameGrid(lens, Snapshot(*dest))) << "DrawLens width " << width << " keyed " << keyed;
    }
  }
}

TEST_P(BlendAgainstDefinition, SpriteAtEveryPosition) {
  // A 16 x 16 sprite around a 20 x 18 destination, and a screen surface whose
  // rows are padded (7 pixels of 2 bytes). The sprite is dense (one key value
  // among random ones) or sparse like a page of text (runs of a pixel or a few,
  // mostly fewer than a block apart, mixed several to a block), added or faded.
  const uint16_t depth = GetParam();
  std::mt19937 rng(depth);
  for (const bool sparse : {false, true}) {
    auto sprite = MakeSurface(16, 16, depth);
    Grid spriteGrid = RandomGrid(16, 16, ValueMask(depth), rng);
    const uint32_t key = spriteGrid.at(3, 3);
    if (sparse) {
      for (uint32_t& p : spriteGrid.pixels)
        if (rng() % 3 != 0) p = key;
    }
    Paint(*sprite, spriteGrid);
    sprite->Transparent = true;
    sprite->TransparentColor = key;
    PrepareKeyRuns(*sprite);
    std::unique_ptr<TBitmap64> memory = MakeSurface(20, 18, depth);
    TScreen64 screen(7, 5, depth);
    for (const WeightCase w : {WeightCase{0.75f, 1}, WeightCase{0.5f, 0.5f}}) {
      for (TBitmap64* dest : {memory.get(), static_cast<TBitmap64*>(&screen)}) {
        const Grid destGrid = RandomGrid(dest->Width, dest->Height, ValueMask(depth), rng);
        for (int32_t y = -18; y <= dest->Height + 1; ++y) {
          for (int32_t x = -18; x <= dest->Width + 1; ++x) {
            Paint(*dest, destGrid);
            dest->DrawBlend(x, y, *sprite, w.source, w.dest);
            const Grid expected =
                Placed(destGrid, &spriteGrid, x, y, [&](uint32_t s, uint32_t d) -> std::optional<uint32_t> {
                  if (s == key) return std::nullopt;
                  return BlendPixel(depth, s, d, w.source, w.dest);
                });
            ASSERT_TRUE(SameGrid(expected, Snapshot(*dest)))
                << "at " << x << "," << y << " onto " << dest->Width << (sparse ? " sparse" : " dense") << " weights "
                << w.source << ", " << w.dest;
          }
        }
      }
    }
  }
}

TEST_P(BlendAgainstDefinition, OntoItselfReadsWhatTheWalkHasWritten) {
  // Rows go top first and pixels left to right, so a surface drawn onto itself a
  // little to the right or below reads pixels it has already changed.
  const uint16_t depth = GetParam();
  std::mt19937 rng(depth + 1);
  const Grid original = RandomGrid(40, 12, ValueMask(depth), rng);
  struct Shift {
    int32_t dx, dy;
  };
  for (const Shift shift : {Shift{1, 0}, Shift{3, 0}, Shift{9, 0}, Shift{-3, 0}, Shift{0, 5}, Shift{2, 1}}) {
    for (const WeightCase w : {WeightCase{1, 1}, WeightCase{0.75f, 0.5f}, WeightCase{3, 7}}) {
      auto s = MakeSurface(40, 12, depth);
      Paint(*s, original);
      s->DrawBlend(shift.dx, shift.dy, *s, w.source, w.dest);
      const Grid expected = Placed(original, nullptr, shift.dx, shift.dy, [&](uint32_t sp, uint32_t dp) {
        return std::optional<uint32_t>(BlendPixel(depth, sp, dp, w.source, w.dest));
      });
      EXPECT_TRUE(SameGrid(expected, Snapshot(*s))) << shift.dx << "," << shift.dy << " weights " << w.source;
    }
    auto s = MakeSurface(40, 12, depth);
    Paint(*s, original);
    s->DrawLens(shift.dx, shift.dy, *s);
    const Grid lens = Placed(original, nullptr, shift.dx, shift.dy, [&](uint32_t sp, uint32_t dp) {
      return std::optional<uint32_t>(LensPixel(depth, sp, dp));
    });
    EXPECT_TRUE(SameGrid(lens, Snapshot(*s))) << "DrawLens " << shift.dx << "," << shift.dy;
  }
}

// --- Small sources: glyphs and sprites at every edge --------------------------------

uint32_t TintedPixel(uint16_t depth, uint32_t s, uint32_t color) {
  const uint32_t m = HalfMaskOf(depth);
  const uint32_t c = depth == 32 ? color : color & 0xFFFF;
  return ((c >> 1) & m) + ((s >> 1) & m);
}

struct SmallCase {
  const char* what;
  std::function<void(TBitmap64& dest, int32_t x, int32_t y, TBitmap64& source)> draw;
  // The new value of a destination pixel, given the source's key rule.
  std::function<std::optional<uint32_t>(uint16_t depth, uint32_t s, uint32_t d, const TBitmap64& source)> pixel;
};

std::optional<uint32_t> UnlessKey(const std::optional<uint32_t>& key, uint32_t s, uint32_t value) {
  if (key && s == *key) return std::nullopt;
  return value;
}

SmallCase BlendCase(const char* what, float ws, float wd) {
  return {what, [=](TBitmap64& d, int32_t x, int32_t y, TBitmap64& s) { d.DrawBlend(x, y, s, ws, wd); },
          [=](uint16_t depth, uint32_t s, uint32_t d, const TBitmap64& source) {
            return UnlessKey(WholeKey(source), s, BlendPixel(depth, s, d, ws, wd));
          }};
}

// Each mix the blend family walks a placed area with, at the weights that choose
// its forms: the added mix at the glyphs' and the stars' weights and at the
// largest weight the lanes take (1040 / 128) and the first they do not, the
// summed mix, the weighted mix, per-channel weights, both lenses.
const std::vector<SmallCase>& SmallCases() {
  static const std::vector<SmallCase> cases = {
      BlendCase("DrawBlend (0.5, 1)", 0.5f, 1),
      BlendCase("DrawBlend (1, 1)", 1, 1),
      BlendCase("DrawBlend (171 / 128, 1)", 171 / 128.0f, 1),
      BlendCase("DrawBlend (1040 / 128, 1)", 1040 / 128.0f, 1),
      BlendCase("DrawBlend (1041 / 128, 1)", 1041 / 128.0f, 1),
      BlendCase("DrawBlend (0.75, 0.5)", 0.75f, 0.5f),
      {"DrawAdd (0.25, 2.5, 1040 / 128)",
       [](TBitmap64& d, int32_t x, int32_t y, TBitmap64& s) { d.DrawAdd(x, y, s, 0.25f, 2.5f, 1040 / 128.0f); },
       [](uint16_t depth, uint32_t s, uint32_t d, const TBitmap64& source) {
         return UnlessKey(WholeKey(source), s, AddPixel(depth, s, d, {0.25f, 2.5f, 1040 / 128.0f}));
       }},
      {"DrawLens", [](TBitmap64& d, int32_t x, int32_t y, TBitmap64& s) { d.DrawLens(x, y, s); },
       [](uint16_t depth, uint32_t s, uint32_t d, const TBitmap64& source) {
         return UnlessKey(LensKey(source), s, LensPixel(depth, s, d));
       }},
      {"DrawLens (200, 100, 50)", [](TBitmap64& d, int32_t x, int32_t y, TBitmap64& s) { d.DrawLens(x, y, s, 200, 100, 50); },
       [](uint16_t depth, uint32_t s, uint32_t, const TBitmap64& source) {
         return UnlessKey(LensKey(source), s,
                          TintedPixel(depth, s, const_cast<TBitmap64&>(source).MakeColor(200, 100, 50)));
       }},
  };
  return cases;
}

TEST_P(BlendAgainstDefinition, SmallSourcesAtEveryEdge) {
  // Rows narrower than a block take one block that starts with the row, or else
  // one that ends with it, and go pixel by pixel where neither lies inside both
  // surfaces' pixels: a source's last row in memory, a destination's first or
  // last. Wider rows end with a block overlapping the one before. Widths around
  // one and two blocks, on a memory surface and a screen surface with padded
  // rows, clipped on every side; the sources themselves must stay as they were.
  const uint16_t depth = GetParam();
  std::mt19937 rng(depth + 40);
  std::unique_ptr<TBitmap64> memory = MakeSurface(21, 13, depth);
  TScreen64 screen(19, 11, depth);
  for (TBitmap64* dest : {memory.get(), static_cast<TBitmap64*>(&screen)}) {
    const Grid destGrid = RandomGrid(dest->Width, dest->Height, ValueMask(depth), rng);
    const int32_t W = dest->Width, H = dest->Height;
    for (const int32_t w : {1, 2, 3, 5, 7, 8, 9, 15, 16, 17}) {
      for (const int32_t h : {1, 2, 9}) {
        Grid sourceGrid = RandomGrid(w, h, ValueMask(depth), rng);
        const uint32_t key = sourceGrid.at(w / 2, h / 2);
        for (int32_t x = 0; x < w; x += 3) sourceGrid.at(x, h - 1) = key;
        auto source = MakeSurface(w, h, depth);
        Paint(*source, sourceGrid);
        source->TransparentColor = key;
        for (const SmallCase& c : SmallCases()) {
          for (const bool keyed : {false, true}) {
            source->Transparent = keyed;
            for (const int32_t x : {1 - w, -1, 0, (W - w) / 2, W - w, W - 1}) {
              for (const int32_t y : {1 - h, 0, (H - h) / 2, H - h, H - 1}) {
                Paint(*dest, destGrid);
                c.draw(*dest, x, y, *source);
                const Grid expected = Placed(destGrid, &sourceGrid, x, y, [&](uint32_t s, uint32_t d) {
                  return c.pixel(depth, s, d, *source);
                });
                ASSERT_TRUE(SameGrid(expected, Snapshot(*dest)))
                    << c.what << ", " << w << " x " << h << " at " << x << "," << y << " onto " << W << " x " << H
                    << (keyed ? ", keyed" : "");
              }
            }
          }
        }
        ASSERT_TRUE(SameGrid(sourceGrid, Snapshot(*source))) << w << " x " << h;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, BlendAgainstDefinition, ::testing::Values<uint16_t>(15, 16, 32));

TEST(DrawAdd, EverySourceValueAtTheWeightsAroundTheLaneLimits) {
  // The added mix takes 2-byte lanes up to weight 1040, green through the high
  // half of a product: every 2-byte source value, the top bit included, against
  // destinations near saturation and not, at weights on both sides of each step.
  for (const uint16_t depth : {15, 16}) {
    auto source = MakeSurface(256, 256, depth);
    Grid sourceGrid(256, 256);
    for (uint32_t v = 0; v < 65536; ++v) sourceGrid.pixels[v] = v;
    Paint(*source, sourceGrid);
    auto dest = MakeSurface(256, 256, depth);
    std::mt19937 rng(depth);
    const Grid destGrid = RandomGrid(256, 256, 0xFFFF, rng);
    const int32_t weights[] = {0, 1, 2, 3, 63, 64, 127, 128, 129, 171, 255, 256, 257, 511, 1023, 1039, 1040, 1041};
    for (size_t i = 0; i < std::size(weights); ++i) {
      const float w[3] = {weights[i] / 128.0f, weights[(i + 7) % std::size(weights)] / 128.0f,
                          weights[(i + 3) % std::size(weights)] / 128.0f};
      for (const bool uniform : {true, false}) {
        const float channel[3] = {w[0], uniform ? w[0] : w[1], uniform ? w[0] : w[2]};
        Paint(*dest, destGrid);
        dest->DrawAdd(0, 0, *source, channel[0], channel[1], channel[2]);
        const Grid expected = Placed(destGrid, &sourceGrid, 0, 0, [&](uint32_t s, uint32_t d) {
          return std::optional<uint32_t>(AddPixel(depth, s, d, channel));
        });
        ASSERT_TRUE(SameGrid(expected, Snapshot(*dest)))
            << "depth " << depth << " weights " << channel[0] * 128 << ", " << channel[1] * 128 << ", "
            << channel[2] * 128;
      }
    }
  }
}

TEST(DrawBlend, FarPositionsDrawNothing) {
  auto dest = MakeSurface(6, 4, 15);
  auto source = MakeSurface(5, 3, 15);
  Paint(*source, Grid(5, 3, 0x7FFF));
  const Grid before = NumberedGrid(6, 4, 1);
  const int32_t far[] = {INT_MIN, INT_MIN + 1, -5, INT_MAX - 4, INT_MAX};
  for (const int32_t a : far) {
    for (const int32_t b : {INT_MIN, 0, INT_MAX}) {
      Paint(*dest, before);
      dest->DrawBlend(a, b, *source, 1, 1);
      dest->DrawBlend(b, a, *source, 1, 1);
      dest->DrawAdd(a, b, *source, 1, 1, 1);
      dest->DrawLens(a, b, *source);
      dest->DrawLens(b, a, *source, 1, 2, 3);
      EXPECT_TRUE(SameGrid(before, Snapshot(*dest))) << a << "," << b;
    }
  }
}

}  // namespace
