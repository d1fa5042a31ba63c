#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "effects/DotObject.h"
#include "tests/effects/Fixtures.h"

using namespace effects_test;

TEST(BuildDotPoints, WhitePixelsColumnByColumnOnAGridOfFour) {
  // A 3 x 2 picture; white at (1, 0), (0, 1), (2, 0), (2, 1).
  const bool white[2][3] = {{false, true, true}, {true, false, true}};
  BuildDotPoints(3, 2, [&](int32_t x, int32_t y) { return white[y][x]; });
  ASSERT_EQ(DotCount, 4);
  // (4x - 2 x width, 4y - 2 x height, 0), column by column, top to bottom.
  const TPoint3 expected[] = {{-6, 0, 0}, {-2, -4, 0}, {2, -4, 0}, {2, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(DotPoints[i].X, expected[i].X) << i;
    EXPECT_EQ(DotPoints[i].Y, expected[i].Y) << i;
    EXPECT_EQ(DotPoints[i].Z, 0) << i;
  }
  // A second build starts over; an all-black picture has no points.
  BuildDotPoints(109, 20, [](int32_t, int32_t) { return false; });
  EXPECT_EQ(DotCount, 0);
}

namespace {

class DotObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = MakeSurface(368, 289);
    DotCentreX = 185.0;
    DotCentreY = 144.0;
  }

  void SetPoints(const std::vector<TPoint3>& points) {
    for (size_t i = 0; i < points.size(); ++i) DotPoints[i] = points[i];
    DotCount = static_cast<int32_t>(points.size());
  }

  // The colour of brightness v: (v + 30, v + 30, v + 60).
  uint32_t Lit(int v) {
    return screen_->MakeColor(static_cast<uint8_t>(v + 30), static_cast<uint8_t>(v + 30),
                              static_cast<uint8_t>(v + 60));
  }

  std::unique_ptr<TBitmap64> screen_;
};

struct Dot {
  int32_t x, y;
  int brightness;
};

}  // namespace

TEST_F(DotObjectTest, FlatAtAngleZeroAtHalfScale) {
  SetPoints({{-218, -40, 0}, {214, 36, 0}, {0, 0, 0}, {1, 1, 0}, {3, 4, 0}, {-1, 8, 0}, {5, 12, 0}, {2, 3, 0}});
  DotAngle = -0.01;  // the draw turns it to 0 first
  DrawDotObject(*screen_);
  EXPECT_EQ(DotAngle, 0.0);
  // The centre plus half of each coordinate, the sum rounded halves to even:
  // 185.5 -> 186, 186.5 -> 186, 184.5 -> 184, 187.5 -> 188, 144.5 -> 144, 145.5 -> 146.
  const Dot expected[] = {{76, 124, 64},  {292, 162, 64}, {185, 144, 64}, {186, 144, 64},
                          {186, 146, 64}, {184, 148, 64}, {188, 150, 64}, {186, 146, 64}};
  for (const Dot& d : expected) EXPECT_EQ(screen_->GetPixel(d.x, d.y), Lit(d.brightness)) << d.x << ", " << d.y;
  EXPECT_EQ(Lit(64), screen_->MakeColor(94, 94, 124));
  EXPECT_EQ(LitCount(*screen_), 7);  // two points share (186, 146)
}

TEST_F(DotObjectTest, EdgeOnAtAQuarterTurn) {
  // Seen edge-on the logo is a vertical line at X = 185; the near end is lit at the
  // limit, the far end at the floor, and a later point overwrites an earlier one.
  SetPoints({{214, -40, 0}, {-218, 36, 0}, {0, 0, 0}, {100, 0, 0}, {-60, 20, 0}});
  DotAngle = std::numbers::pi / 2 - 0.01;
  DrawDotObject(*screen_);
  const Dot expected[] = {
      {185, 74, 185},   // rz = -214: 64 + 214 is held at 185; y: 144 - 6000 / 86
      {185, 154, 0},    // rz = 218: 64 - 218 is held at 0; y: 144 + 5400 / 518
      {185, 144, 164},  // (100, 0, 0) at rz = -100 over (0, 0, 0)
      {185, 152, 4},    // rz = 60: 64 - 60; y: 144 + 3000 / 360
  };
  for (const Dot& d : expected) EXPECT_EQ(screen_->GetPixel(d.x, d.y), Lit(d.brightness)) << d.x << ", " << d.y;
  EXPECT_EQ(LitCount(*screen_), 4);
  const Box box = LitBox(*screen_);
  EXPECT_EQ(box.Left, 185);
  EXPECT_EQ(box.Right, 185);
}

TEST_F(DotObjectTest, EachDrawTurnsByOneHundredthBeforePlotting) {
  SetPoints({{200, 0, 0}});
  DotAngle = 0;
  DrawDotObject(*screen_);
  EXPECT_EQ(DotAngle, 0.01);
  // Already turned in the first frame: x = 200 cos 0.01 = 199.99, z = -2.0 nearer.
  const double rx = std::cos(0.01) * 200, rz = -std::sin(0.01) * 200;
  const int32_t x = static_cast<int32_t>(std::lround(185 + 150 * rx / (rz + 300)));
  EXPECT_EQ(x, 286);
  EXPECT_EQ(screen_->GetPixel(x, 144), Lit(66));
}

TEST_F(DotObjectTest, NoPointsDrawNothingButStillTurn) {
  DotCount = 0;
  DotAngle = 1.0;
  DrawDotObject(*screen_);
  EXPECT_DOUBLE_EQ(DotAngle, 1.01);
  EXPECT_EQ(LitCount(*screen_), 0);
}

TEST_F(DotObjectTest, PointsOutsideTheSurfaceAreIgnored) {
  SetPoints({{-218, -40, 0}, {214, 36, 0}});
  DotCentreX = 0;
  DotCentreY = 300;
  DotAngle = -0.01;
  DrawDotObject(*screen_);
  EXPECT_EQ(LitCount(*screen_), 0);
}

// The dots' colours are kept between frames: a screen of another depth gets its own.
TEST_F(DotObjectTest, EachDepthGetsItsOwnColours) {
  SetPoints({{0, 0, 0}});
  for (int depth : {15, 16, 32, 15}) {
    TBitmap64 screen(368, 289, static_cast<uint16_t>(depth));
    screen.FillRect(0, 0, 368, 289, 0);
    DotAngle = -0.01;
    DrawDotObject(screen);
    // Brightness 64 - z = 64 for the flat point at the centre.
    EXPECT_EQ(screen.GetPixel(185, 144), screen.MakeColor(94, 94, 124)) << depth;
  }
}
