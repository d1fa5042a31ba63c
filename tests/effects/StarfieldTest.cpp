#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "effects/Starfield.h"
#include "tests/effects/Fixtures.h"

using namespace effects_test;

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

Matrix Product(const Matrix& p, const Matrix& q) {
  Matrix r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += p[i][k] * q[k][j];
  return r;
}

void ExpectMatrix(const Matrix& expected, double tolerance) {
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(RotationMatrix[i], expected[i / 3][i % 3], tolerance) << "M" << i;
}

constexpr double Quarter = std::numbers::pi / 2;

}  // namespace

TEST(RotationMatrix, KnownAngles) {
  struct Case {
    double a, b, c;
    Matrix expected;
  };
  const Case cases[] = {
      {0, 0, 0, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
      // The first angle alone: rx = y, ry = -x.
      {Quarter, 0, 0, {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}},
      // The second alone turns about the vertical axis: rx = z, rz = -x.
      {0, Quarter, 0, {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}},
      // The third alone: ry = -z, rz = y.
      {0, 0, Quarter, {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << ", " << c.b << ", " << c.c);
    ComputeRotationMatrix(c.a, c.b, c.c);
    ExpectMatrix(c.expected, 1e-15);
  }
  ComputeRotationMatrix(0, 0, 0);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(RotationMatrix[i], i % 4 == 0 ? 1.0 : 0.0) << "M" << i;
}

// At any angles the matrix is the turn about y by b after the turn about z by -a
// after the turn about x by c; so it is a rotation and keeps distances.
TEST(RotationMatrix, ComposesThreeTurnsAndKeepsDistances) {
  for (const auto& [a, b, c] : {std::array{0.3, 0.5, 0.7}, std::array{4.0, 1.0, 2.0}, std::array{-1.2, 2.9, 0.01}}) {
    const Matrix about_y{{{std::cos(b), 0, std::sin(b)}, {0, 1, 0}, {-std::sin(b), 0, std::cos(b)}}};
    const Matrix about_z{{{std::cos(a), std::sin(a), 0}, {-std::sin(a), std::cos(a), 0}, {0, 0, 1}}};
    const Matrix about_x{{{1, 0, 0}, {0, std::cos(c), -std::sin(c)}, {0, std::sin(c), std::cos(c)}}};
    ComputeRotationMatrix(a, b, c);
    ExpectMatrix(Product(Product(about_y, about_z), about_x), 1e-14);

    const TRotated r = Rotate3D(-400, 399, 123, RotationMatrix);
    const double expected[3] = {RotationMatrix[0] * -400 + RotationMatrix[1] * 399 + RotationMatrix[2] * 123,
                                RotationMatrix[3] * -400 + RotationMatrix[4] * 399 + RotationMatrix[5] * 123,
                                RotationMatrix[6] * -400 + RotationMatrix[7] * 399 + RotationMatrix[8] * 123};
    EXPECT_EQ(r.X, expected[0]);
    EXPECT_EQ(r.Y, expected[1]);
    EXPECT_EQ(r.Z, expected[2]);
    EXPECT_NEAR(std::sqrt(r.X * r.X + r.Y * r.Y + r.Z * r.Z), std::sqrt(400.0 * 400 + 399 * 399 + 123 * 123), 1e-9);
  }
}

TEST(StarAngles, EachMenuFrameTurnsXZY) {
  StarAngleX = StarAngleY = StarAngleZ = 0;
  for (int n = 0; n < 1000; ++n) AdvanceStarAngles();
  EXPECT_NEAR(StarAngleX, 4.0, 1e-9);
  EXPECT_NEAR(StarAngleY, 1.0, 1e-9);
  EXPECT_NEAR(StarAngleZ, 2.0, 1e-9);
}

namespace {

class StarfieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // White squares: sprite k is (16 - k) pixels square, so a star's footprint tells its sprite.
    for (int k = 0; k < 16; ++k) StarSprites[k] = MakeSurface(16 - k, 16 - k, 0x7FFF);
    screen_ = MakeSurface(368, 289);
    StarAngleX = StarAngleY = StarAngleZ = 0;
    // Every star parked where it is never drawn (X = 368, Y = 338 at angle 0).
    for (TPoint3& star : Stars) star = {376, 376, 0};
  }
  void TearDown() override {
    for (auto& sprite : StarSprites) sprite.reset();
  }

  std::unique_ptr<TBitmap64> screen_;
};

// A white pixel added at weight w onto black: each channel (31 x trunc(w x 128)) >> 7, saturated.
uint32_t WhiteAt(double weight) {
  const int32_t w = static_cast<int32_t>(static_cast<float>(weight) * 128.0f);
  const uint32_t c = std::min<uint32_t>(31, static_cast<uint32_t>(31 * w) >> 7);
  return (c << 10) | (c << 5) | c;
}

}  // namespace

TEST_F(StarfieldTest, PerspectivePositionSpriteAndWeight) {
  struct Case {
    TPoint3 star;
    int32_t left, top, size;  // size 0: nothing visible
    double weight;
  };
  const Case cases[] = {
      {{0, 0, 0}, 180, 150, 6, 2.0 / 3},           // the centre: weight 2/3, sprite 10
      {{0, 0, -200}, 180, 150, 10, 1.0},           // weight 1: sprite 6
      {{0, 0, -400}, 180, 150, 13, 4.0 / 3},       // brighter than the sprite, saturated
      {{0, 0, -560}, 180, 150, 16, 1.6},           // the largest sprite
      {{0, 0, 400}, 0, 0, 0, 0},                   // weight 0: processed, adds nothing
      {{1, 3, 0}, 180, 152, 6, 2.0 / 3},           // 0.5 and 1.5 round to even
      {{-1, -3, 0}, 180, 148, 6, 2.0 / 3},         // -0.5 and -1.5
      {{5, -5, 0}, 182, 148, 6, 2.0 / 3},          // 2.5 and -2.5
      {{100, 50, 300}, 215, 168, 1, 100.0 / 600},  // far: 17.5 rounds to 18
      {{140, -70, -300}, 302, 89, 11, 700.0 / 600},  // near: 122.5 rounds to 122
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.star.X << ", " << c.star.Y << ", " << c.star.Z);
    screen_->FillRect(0, 0, 367, 288, 0);
    Stars[0] = c.star;
    DrawStarfield(*screen_);
    const Box box = LitBox(*screen_);
    if (c.size == 0) {
      EXPECT_TRUE(box.Empty());
      continue;
    }
    ASSERT_FALSE(box.Empty());
    EXPECT_EQ(box.Left, c.left);
    EXPECT_EQ(box.Top, c.top);
    EXPECT_EQ(box.Width(), c.size);
    EXPECT_EQ(box.Height(), c.size);
    EXPECT_EQ(LitCount(*screen_), c.size * c.size);
    EXPECT_EQ(screen_->GetPixel(c.left, c.top), WhiteAt(c.weight));
  }
}

TEST_F(StarfieldTest, EdgesCutOrSkipTheSprite) {
  struct Case {
    TPoint3 star;
    Box expected;  // empty: not drawn
  };
  const Case cases[] = {
      {{-366, 0, 0}, {0, 150, 2, 155}},       // X = -3: the left three columns are cut off
      {{0, -310, 0}, {180, 0, 185, 0}},       // Y = -5: one row left
      {{374, 0, 0}, {367, 150, 367, 155}},    // X = 367: one column
      {{376, 0, 0}, {}},                      // X = 368: skipped
      {{0, 276, 0}, {180, 288, 185, 288}},    // Y = 288: one row
      {{0, 278, 0}, {}},                      // Y = 289: skipped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.star.X << ", " << c.star.Y);
    screen_->FillRect(0, 0, 367, 288, 0);
    Stars[0] = c.star;
    DrawStarfield(*screen_);
    const Box box = LitBox(*screen_);
    EXPECT_EQ(box.Empty(), c.expected.Empty());
    if (c.expected.Empty()) continue;
    EXPECT_EQ(box.Left, c.expected.Left);
    EXPECT_EQ(box.Top, c.expected.Top);
    EXPECT_EQ(box.Right, c.expected.Right);
    EXPECT_EQ(box.Bottom, c.expected.Bottom);
  }
}

TEST_F(StarfieldTest, TheStarAnglesTurnTheField) {
  struct Case {
    double x, y, z;  // StarAngleX, StarAngleY, StarAngleZ
    TPoint3 star;
    int32_t left, top, size;
  };
  const Case cases[] = {
      {Quarter, 0, 0, {0, 100, 0}, 230, 150, 6},     // rx = y
      {0, Quarter, 0, {-200, 0, 100}, 219, 150, 3},  // rx = z, rz = -x: 38.9 at weight 1/3
      {0, 0, Quarter, {0, 0, -100}, 180, 200, 6},    // ry = -z
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
    screen_->FillRect(0, 0, 367, 288, 0);
    StarAngleX = c.x;
    StarAngleY = c.y;
    StarAngleZ = c.z;
    // No parking place stays off screen at every angle: all stars are this one.
    for (TPoint3& star : Stars) star = c.star;
    DrawStarfield(*screen_);
    const Box box = LitBox(*screen_);
    ASSERT_FALSE(box.Empty());
    EXPECT_EQ(box.Left, c.left);
    EXPECT_EQ(box.Top, c.top);
    EXPECT_EQ(box.Width(), c.size);
  }
}

TEST_F(StarfieldTest, EveryStarMovesFourNearerAndWrapsAtTheNearEnd) {
  struct Case {
    int32_t z, after;
  };
  const Case cases[] = {{400, 396}, {0, -4}, {-396, -400}, {-397, 400}, {-400, 400}, {-401, 400}};
  for (size_t i = 0; i < std::size(cases); ++i) Stars[i] = {static_cast<int32_t>(i), -7, cases[i].z};
  DrawStarfield(*screen_);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(Stars[i].Z, cases[i].after) << cases[i].z;
    EXPECT_EQ(Stars[i].X, static_cast<int32_t>(i));
    EXPECT_EQ(Stars[i].Y, -7);
  }
  // The stars that were never drawn moved too.
  EXPECT_EQ(Stars[StarCount - 1].Z, -4);

  // -397 needs two moves to wrap: -401, then 400.
  Stars[0].Z = -393;
  DrawStarfield(*screen_);
  EXPECT_EQ(Stars[0].Z, -397);
  DrawStarfield(*screen_);
  EXPECT_EQ(Stars[0].Z, 400);
}

TEST_F(StarfieldTest, OverlappingStarsAddUp) {
  // Two far stars on one pixel: each adds its share.
  Stars[0] = {100, 50, 300};
  Stars[1] = {100, 50, 300};
  DrawStarfield(*screen_);
  const uint32_t one = WhiteAt(100.0 / 600);
  EXPECT_EQ(screen_->GetPixel(215, 168), one * 2);
}
