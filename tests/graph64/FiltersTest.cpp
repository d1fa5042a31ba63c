#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graph64/graph64.h"

namespace {

using Picture = std::vector<std::vector<uint32_t>>;  // [y][x], top row first

void Paint(TBitmap64& s, const Picture& p) {
  for (size_t y = 0; y < p.size(); ++y)
    for (size_t x = 0; x < p[y].size(); ++x) s.PutPixel(static_cast<int>(x), static_cast<int>(y), p[y][x]);
}

std::unique_ptr<TBitmap64> MakeSurface(uint16_t depth, const Picture& p) {
  auto s = std::make_unique<TBitmap64>(0, 0, depth);
  s->SetSize(p.empty() ? 0 : static_cast<int>(p[0].size()), static_cast<int>(p.size()));
  Paint(*s, p);
  return s;
}

Picture Filled(int w, int h, uint32_t v) { return Picture(static_cast<size_t>(h), std::vector<uint32_t>(static_cast<size_t>(w), v)); }

Picture Read(TBitmap64& s) {
  Picture p(static_cast<size_t>(s.Height), std::vector<uint32_t>(static_cast<size_t>(s.Width)));
  for (int y = 0; y < s.Height; ++y)
    for (int x = 0; x < s.Width; ++x) p[y][x] = s.GetPixel(x, y);
  return p;
}

// Distinct values with bits in every byte the depth stores.
Picture Distinct(int w, int h, uint16_t depth) {
  Picture p = Filled(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t v = static_cast<uint32_t>(1 + x + 16 * y);
      p[y][x] = depth == 32 ? (v * 0x01030507u) : (v * 0x0101u) & 0xFFFF;
    }
  return p;
}

std::vector<uint8_t> Block(TBitmap64& s) {
  const size_t size = static_cast<size_t>(s.Width) * s.Height * s.BytesPerPixel;
  return s.Bits ? std::vector<uint8_t>(s.Bits, s.Bits + size) : std::vector<uint8_t>();
}

}  // namespace

TEST(MirrorHorizontal, ReversesEveryRowOnEachDepthWithAPath) {
  for (uint16_t depth : {15, 16, 32}) {
    for (int w : {1, 2, 3, 4, 5}) {
      SCOPED_TRACE("depth " + std::to_string(depth) + ", width " + std::to_string(w));
      const Picture before = Distinct(w, 3, depth);
      auto s = MakeSurface(depth, before);
      s->MirrorHorizontal();
      Picture expected = before;
      for (auto& row : expected) std::reverse(row.begin(), row.end());
      EXPECT_EQ(Read(*s), expected);
      s->MirrorHorizontal();
      EXPECT_EQ(Read(*s), before);
    }
  }
}

TEST(MirrorHorizontal, OtherDepthsAndEmptySurfacesStayAsTheyAre) {
  for (uint16_t depth : {8, 24}) {
    SCOPED_TRACE(depth);
    TBitmap64 s(4, 2, depth);
    for (size_t i = 0; i < Block(s).size(); ++i) s.Bits[i] = static_cast<uint8_t>(i);
    const auto before = Block(s);
    s.MirrorHorizontal();
    EXPECT_EQ(Block(s), before);
  }
  TBitmap64 empty(0, 5, 15);
  empty.MirrorHorizontal();
  EXPECT_EQ(empty.Bits, nullptr);
}

TEST(Blur, UniformSurfacesLoseTheLowestBitOutsideTheTopRow) {
  struct Case {
    uint16_t depth;
    uint32_t fill, blurred;
  };
  const Case cases[] = {
      {15, 0x7FFF, 0x7BDE},  // each channel 31 becomes 30
      {15, 0x7BDE, 0x7BDE},  // and then stays
      {15, 0xFFFF, 0x7BDE},  // the attribute bit does not survive
      {16, 0xFFFF, 0xF7DE},  // 5-6-5: 31, 63, 31 become 30, 62, 30
      {16, 0xF7DE, 0xF7DE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.depth) + ": " + std::to_string(c.fill));
    auto s = MakeSurface(c.depth, Filled(5, 4, c.fill));
    s->Blur();
    Picture expected = Filled(5, 4, c.blurred);
    expected[0] = std::vector<uint32_t>(5, c.fill);
    EXPECT_EQ(Read(*s), expected);
  }
}

TEST(Blur, WeighsAboveLeftSelfAndRightAcrossRowEnds) {
  // Blue 16 in one pixel of a black 4 x 3 surface. The rows run bottom row first:
  // each pixel takes 1/2 of the pixel above, 1/4 of the blurred pixel before it
  // (the last of the row below, for a row's first pixel) and 1/8 each of itself
  // and the pixel after it (the first of the row above, for a row's last pixel).
  struct Case {
    std::string name;
    Picture before, after;
  };
  const std::vector<Case> cases = {
      {"inside",
       {{0, 0, 0, 0}, {0, 16, 0, 0}, {0, 0, 0, 0}},
       {{0, 0, 0, 0}, {2, 2, 0, 0}, {0, 8, 2, 0}}},
      {"top-left pixel feeds the end of the row below",
       {{16, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
       {{16, 0, 0, 0}, {8, 2, 0, 2}, {0, 0, 0, 0}}},
      {"the block's first pixel is its own left neighbour",
       {{0, 0, 0, 0}, {0, 0, 0, 0}, {16, 0, 0, 0}},
       {{0, 0, 0, 0}, {0, 0, 0, 0}, {6, 1, 0, 0}}},
  };
  for (uint16_t depth : {15, 16}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name + " at depth " + std::to_string(depth));
      auto s = MakeSurface(depth, c.before);
      s->Blur();
      EXPECT_EQ(Read(*s), c.after);
    }
  }
}

TEST(Blur, LeavesShortSurfacesAndOtherDepthsAlone) {
  auto flat = MakeSurface(15, Distinct(6, 1, 15));
  const Picture before = Read(*flat);
  flat->Blur();
  EXPECT_EQ(Read(*flat), before);
  for (uint16_t depth : {8, 24, 32}) {
    SCOPED_TRACE(depth);
    TBitmap64 s(4, 3, depth);
    for (size_t i = 0; i < Block(s).size(); ++i) s.Bits[i] = static_cast<uint8_t>(0xFF - i);
    const auto block = Block(s);
    s.Blur();
    EXPECT_EQ(Block(s), block);
  }
}

TEST(Soften, AveragesFieldsOfSelfNeighboursAndAboveInPlace) {
  auto s = MakeSurface(16, Filled(5, 3, 0x8410));  // red 16, green 32, blue 16
  s->Soften();
  Picture expected = Filled(5, 3, 0x8410);
  expected[1][4] = 0x630C;  // the right sample is outside and reads 0: 48/4, 96/4, 48/4
  expected[2][4] = 0x5ACB;  // with the softened pixel above: 44/4, 88/4, 44/4
  EXPECT_EQ(Read(*s), expected);
}

TEST(Soften, FieldsDoNotCarryIntoEachOther) {
  // Blue 31 beside blue 0: each field is summed and divided on its own.
  auto s = MakeSurface(16, {{0x001F, 0x001F, 0x001F}, {0x001F, 0x0000, 0x001F}});
  s->Soften();
  // (1, 1): (0 + 31 + 31 + 31) / 4 = 23; then (2, 1): (31 + 23 + 0 + 31) / 4 = 21.
  EXPECT_EQ(Read(*s), (Picture{{0x001F, 0x001F, 0x001F}, {0x001F, 23, 21}}));
  auto green = MakeSurface(16, {{0x07E0, 0x07E0}, {0x07E0, 0x07E0}});
  green->Soften();
  EXPECT_EQ(green->GetPixel(1, 1), (((63u * 3) / 4) << 5));
}

TEST(Soften, OnlyFiveSixFiveSurfacesAreSoftened) {
  for (uint16_t depth : {15, 32}) {
    SCOPED_TRACE(depth);
    auto s = MakeSurface(depth, Distinct(5, 3, depth));
    const Picture before = Read(*s);
    s->Soften();
    EXPECT_EQ(Read(*s), before);
  }
}

TEST(Smear, NewPixelIsHalfOfTwoRightAndAQuarterEachOfOneRightAndBelow) {
  // (x, y − 1) becomes H(H(old (x + 1, y)) + H(old (x + 1, y − 1))) + H(old (x + 2, y − 1)).
  auto s = MakeSurface(15, {{0, 8, 16, 0}, {0, 4, 0, 0}});
  s->Smear();
  // (0, 0): H(H(4) + H(8)) + H(16) = H(6) + 8 = 11; (1, 0) still reads the old 16: H(8) + 0 = 4.
  EXPECT_EQ(Read(*s), (Picture{{11, 4, 16, 0}, {0, 4, 0, 0}}));
}

TEST(Smear, UniformSurfacesAndTheUntouchedEdges) {
  struct Case {
    uint16_t depth;
    uint32_t fill, smeared;
  };
  const Case cases[] = {
      {15, 0x4210, 0x4210},  // even channels are a fixed point
      {15, 0x7FFF, 0x7BDE},
      {16, 0xFFFF, 0xF7DE},
      {16, 0x8410, 0x8410},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.depth) + ": " + std::to_string(c.fill));
    auto s = MakeSurface(c.depth, Filled(6, 3, c.fill));
    s->Smear();
    Picture expected = Filled(6, 3, c.fill);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) expected[y][x] = c.smeared;
    EXPECT_EQ(Read(*s), expected);
  }
  // With distinct pixels the bottom row and the last two columns keep theirs.
  const Picture before = Distinct(6, 3, 15);
  auto s = MakeSurface(15, before);
  s->Smear();
  const Picture after = Read(*s);
  EXPECT_EQ(after[2], before[2]);
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(after[y][4], before[y][4]);
    EXPECT_EQ(after[y][5], before[y][5]);
  }
}

TEST(Smear, NarrowShortAndOtherSurfacesStayAsTheyAre) {
  struct Case {
    std::string name;
    uint16_t depth;
    int w, h;
  };
  const std::vector<Case> cases = {
      {"two wide", 15, 2, 4}, {"one high", 15, 5, 1}, {"depth 32", 32, 5, 3}, {"depth 8", 8, 5, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = MakeSurface(c.depth, Distinct(c.w, c.h, c.depth));
    const Picture before = Read(*s);
    s->Smear();
    EXPECT_EQ(Read(*s), before);
  }
}

TEST(Filters, PaddedScreenRowsGiveTheSamePictureAsAMemorySurface) {
  // 5 pixels of 2 bytes: the toolkit pads each screen row to 12 bytes.
  using Filter = std::function<void(TBitmap64&)>;
  const std::vector<std::pair<std::string, Filter>> filters = {
      {"MirrorHorizontal", [](TBitmap64& s) { s.MirrorHorizontal(); }},
      {"Blur", [](TBitmap64& s) { s.Blur(); }},
      {"Smear", [](TBitmap64& s) { s.Smear(); }},
  };
  Picture picture = Filled(5, 4, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) picture[y][x] = static_cast<uint32_t>((x * 7 + y * 13) % 32) * 0x0421u;
  for (const auto& [name, filter] : filters) {
    SCOPED_TRACE(name);
    TScreen64 screen(5, 4, 15);
    Paint(screen, picture);
    auto memory = MakeSurface(15, picture);
    filter(screen);
    filter(*memory);
    EXPECT_EQ(Read(screen), Read(*memory));
    EXPECT_NE(Read(*memory), picture);
  }
}
