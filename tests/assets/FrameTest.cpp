// The window's outline and the frame artwork: the mask cuts the corners away, and the frame is
// keyed out in pure red exactly where the composed picture must show through.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "AssetFiles.h"
#include "assets/Content.h"
#include "tests/support/WindowOutline.h"

using namespace assets_test;

namespace {

constexpr int kW = 368, kH = 289;
constexpr uint16_t kKey15 = 0x7C00;

using testsupport::CutAway;

TEST(WindowMask, CutsAwayExactlyTheCornersOfTheOutline) {
  ASSERT_EQ(content::WindowMask.Width, kW);
  ASSERT_EQ(content::WindowMask.Height, kH);
  int white = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      EXPECT_EQ(content::WindowMask.IsWhite(x, y), CutAway(x, y)) << x << "," << y;
      white += content::WindowMask.IsWhite(x, y);
    }
  EXPECT_EQ(white, 726);
}

TEST(WindowMask, PictureFileMatchesTheTable) {
  const Pbm pbm = ReadPbm("WindowMask.pbm");
  ASSERT_EQ(pbm.width, kW);
  ASSERT_EQ(pbm.height, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) ASSERT_EQ(pbm.white[static_cast<size_t>(y * kW + x)], CutAway(x, y)) << x << "," << y;
}

struct Box {
  int left, top, right, bottom;
  friend bool operator==(const Box&, const Box&) = default;
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
}

class Screen : public ::testing::Test {
 protected:
  void SetUp() override { tga = ReadTga("SCREEN.tga"); }
  bool Key(int x, int y) const { return tga.Pixel15(x, y) == kKey15; }
  Tga tga;
};

TEST_F(Screen, KeyIsPureRedAndNothingElseComesNearIt) {
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      int r, g, b;
      tga.Rgb(x, y, r, g, b);
      // The installer keys on the 15-bit value: anything that rounds to it would be cut out too.
      if (Key(x, y)) {
        EXPECT_TRUE(r == 255 && g == 0 && b == 0) << x << "," << y;
      }
    }
}

TEST_F(Screen, CornersCutAwayByTheMaskAreKeyed) {
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (CutAway(x, y)) {
        EXPECT_TRUE(Key(x, y)) << x << "," << y;
      }
}

// Inside the window the keyed pixels form exactly three areas, each filling its bounding box's
// extremes: the title tab, the main panel with its shelf for the menu words, and the scroller's
// band. Any other keyed pixel would let the animation leak through the frame.
TEST_F(Screen, OpenAreasAreTheTabThePanelAndTheBand) {
  std::vector<int> label(static_cast<size_t>(kW * kH), -1);
  std::vector<Box> boxes;
  for (int y0 = 0; y0 < kH; ++y0)
    for (int x0 = 0; x0 < kW; ++x0) {
      if (CutAway(x0, y0) || !Key(x0, y0) || label[static_cast<size_t>(y0 * kW + x0)] >= 0) continue;
      const int id = static_cast<int>(boxes.size());
      Box box{x0, y0, x0, y0};
      std::vector<std::array<int, 2>> stack{{x0, y0}};
      label[static_cast<size_t>(y0 * kW + x0)] = id;
      while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
        const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
        for (const auto& n : next) {
          if (n[0] < 0 || n[1] < 0 || n[0] >= kW || n[1] >= kH) continue;
          const size_t i = static_cast<size_t>(n[1] * kW + n[0]);
          if (label[i] >= 0 || CutAway(n[0], n[1]) || !Key(n[0], n[1])) continue;
          label[i] = id;
          stack.push_back({n[0], n[1]});
        }
      }
      boxes.push_back(box);
    }
  const std::vector<Box> expected = {{5, 5, 178, 21}, {5, 17, 362, 264}, {16, 269, 362, 279}};
  EXPECT_EQ(boxes, expected);
}

// The frame follows the outline: every window pixel next to a cut-away corner or the window's
// edge is opaque artwork, so no open area reaches the outside.
TEST_F(Screen, FrameEnclosesEveryOpenArea) {
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (CutAway(x, y)) continue;
      bool border = x == 0 || y == 0 || x == kW - 1 || y == kH - 1;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < kW && ny < kH && CutAway(nx, ny)) border = true;
        }
      if (border) {
        EXPECT_FALSE(Key(x, y)) << x << "," << y;
      }
    }
}

// Where the menu draws its words, hint and title, the frame must be open.
TEST_F(Screen, TextPositionsLieInOpenAreas) {
  struct Place {
    int x, y, width;
  };
  const Place places[] = {{15, 10, 100},   // the title, on the title tab
                          {210, 20, 140},  // "install", "shhh!", "quit"
                          {10, 254, 300},  // the hint line
                          {20, 271, 340},  // the scroller
                          {32, 53, 80}};   // "install to:"
  for (const Place& p : places)
    for (int y = p.y; y < p.y + 7; ++y)
      for (int x = p.x; x < p.x + p.width; ++x) EXPECT_TRUE(Key(x, y)) << x << "," << y;
}

}  // namespace
