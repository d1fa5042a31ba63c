// DrawAddedSprites against DrawBlend called for each sprite in turn: pixels, touch
// marks and exceptions, over random sets of sprites on every kind of destination.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BlitTestSupport.h"
#include "graph64/AddedSprites.h"
#include "graph64/graph64.h"

using blit_test::Grid;
using blit_test::MakeSurface;
using blit_test::Paint;
using blit_test::RandomGrid;
using blit_test::SameGrid;
using blit_test::Snapshot;
using blit_test::ValueMask;

namespace {

// Weights on both sides of every choice the blends make: nothing, the glyphs', the
// summed mix, the stars' largest, the largest the lanes take and the first they do
// not, negative, absurd and none at all.
const float kWeights[] = {0.0f,           0.5f,  1.0f, 171 / 128.0f, 1040 / 128.0f, 1041 / 128.0f,
                          -0.25f,         600.0f, 0.4f, 0.999f,      std::nanf(""), 3.0f};

struct Surfaces {
  std::unique_ptr<TBitmap64> memory;
  std::unique_ptr<TScreen64> screen;
};

// Sources 1 to 17 pixels wide, some keyed (the key present), a few of them with
// their runs read, so each path a sprite can take is taken.
std::vector<std::unique_ptr<TBitmap64>> Sources(uint16_t depth, std::mt19937& rng) {
  std::vector<std::unique_ptr<TBitmap64>> sources;
  for (int32_t i = 0; i < 12; ++i) {
    const int32_t w = 1 + static_cast<int32_t>(rng() % 17), h = 1 + static_cast<int32_t>(rng() % 12);
    auto s = MakeSurface(w, h, depth);
    Grid g = RandomGrid(w, h, ValueMask(depth), rng);
    if (i % 3 == 0) {
      g.at(0, 0) = g.at(w - 1, h - 1);
      s->Transparent = true;
      s->TransparentColor = g.at(0, 0);
    }
    Paint(*s, g);
    if (i % 6 == 0) PrepareKeyRuns(*s);
    sources.push_back(std::move(s));
  }
  return sources;
}

std::vector<TAddedSprite> RandomSprites(const std::vector<std::unique_ptr<TBitmap64>>& sources, int32_t width,
                                        int32_t height, std::mt19937& rng) {
  std::vector<TAddedSprite> sprites;
  for (int i = 0; i < 40; ++i) {
    TBitmap64* source = i % 13 == 5 ? nullptr : sources[rng() % sources.size()].get();
    const int32_t reachX = width + 40, reachY = height + 30;
    const int32_t x = static_cast<int32_t>(rng() % reachX) - 20, y = static_cast<int32_t>(rng() % reachY) - 15;
    sprites.push_back({x, y, source, kWeights[rng() % std::size(kWeights)]});
  }
  return sprites;
}

// The pixels, the touch map and the text of what was raised, after drawing.
struct Outcome {
  Grid pixels;
  std::vector<uint64_t> marks;
  bool all = false;
  std::string raised;
};

template <class Draw>
Outcome DrawnOnto(TBitmap64& dest, const Grid& start, Draw draw) {
  Paint(dest, start);
  dest.TrackTouches(false);
  dest.TrackTouches(true);
  dest.Touches()->Forget();
  Outcome out;
  try {
    draw();
  } catch (const Exception& e) {
    out.raised = e.what();
  }
  out.pixels = Snapshot(dest);
  out.marks = dest.Touches()->Bits;
  out.all = dest.Touches()->All;
  return out;
}

class AddedSpritesAgainstDrawBlend : public ::testing::TestWithParam<uint16_t> {};

TEST_P(AddedSpritesAgainstDrawBlend, RandomSetsOnEveryDestination) {
  const uint16_t depth = GetParam();
  std::mt19937 rng(depth * 31u + 7);
  auto sources = Sources(depth, rng);
  // A source of another depth raises where it is placed; one that misses does not.
  auto otherDepth = MakeSurface(4, 3, depth == 15 ? 16 : 15);
  auto memory = MakeSurface(45, 23, depth);
  TScreen64 screen(37, 19, depth);
  for (TBitmap64* dest : {memory.get(), static_cast<TBitmap64*>(&screen)}) {
    for (int round = 0; round < 40; ++round) {
      const Grid start = RandomGrid(dest->Width, dest->Height, ValueMask(depth), rng);
      std::vector<TAddedSprite> sprites = RandomSprites(sources, dest->Width, dest->Height, rng);
      // Now and then the destination drawn onto itself, or a sprite of another depth.
      if (round % 7 == 3) sprites[rng() % sprites.size()].Source = dest;
      // It lands, its right edge lies on the left edge (which still counts), or it misses.
      const int32_t otherX[] = {2, -4, -9};
      if (round % 5 == 4) sprites[sprites.size() / 2] = {otherX[round / 5 % 3], 1, otherDepth.get(), 0.5f};
      const Outcome one = DrawnOnto(*dest, start, [&] {
        for (const TAddedSprite& s : sprites)
          if (s.Source != nullptr) dest->DrawBlend(s.X, s.Y, *s.Source, s.Weight, 1.0f);
      });
      const Outcome all = DrawnOnto(*dest, start, [&] { DrawAddedSprites(*dest, sprites.data(), sprites.size()); });
      const std::string where = "depth " + std::to_string(depth) + " onto " + std::to_string(dest->Width) +
                                ", round " + std::to_string(round);
      ASSERT_TRUE(SameGrid(one.pixels, all.pixels)) << where;
      EXPECT_EQ(one.raised, all.raised) << where;
      EXPECT_EQ(one.all, all.all) << where;
      EXPECT_EQ(one.marks, all.marks) << where;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, AddedSpritesAgainstDrawBlend, ::testing::Values<uint16_t>(15, 16, 32));

TEST(AddedSprites, NoneDrawnIsNoChange) {
  auto dest = MakeSurface(8, 8, 15);
  auto source = MakeSurface(2, 2, 15);
  const uint64_t before = dest->Generation();
  const TAddedSprite missing[] = {{20, 0, source.get(), 1.0f}, {0, 0, nullptr, 1.0f}, {-2, -9, source.get(), 1.0f}};
  DrawAddedSprites(*dest, missing, std::size(missing));
  DrawAddedSprites(*dest, nullptr, 0);
  EXPECT_EQ(dest->Generation(), before);
  const TAddedSprite drawn[] = {{1, 1, source.get(), 1.0f}};
  DrawAddedSprites(*dest, drawn, 1);
  EXPECT_NE(dest->Generation(), before);
}

}  // namespace
