#include "effects/Starfield.h"

#include <algorithm>
#include <cmath>

#include "effects/Random.h"
#include "effects/Rounding.h"
#include "graph64/AddedSprites.h"

TPoint3 Stars[StarCount];
double StarAngleX = 0, StarAngleY = 0, StarAngleZ = 0;
double RotationMatrix[9];
std::array<std::unique_ptr<TBitmap64>, 16> StarSprites;

namespace {

constexpr int32_t ScreenWidth = 368;
constexpr int32_t ScreenHeight = 289;
constexpr int32_t FieldCentreX = 180;
constexpr int32_t FieldCentreY = 150;
constexpr double Focal = 350;
constexpr double ViewerDistance = 700;
constexpr int32_t FarEnd = 400;
constexpr int32_t StarStep = 4;

}  // namespace

void ComputeRotationMatrix(double a, double b, double c) {
  const double ca = std::cos(a), sa = std::sin(a);
  const double cb = std::cos(b), sb = std::sin(b);
  const double cc = std::cos(c), sc = std::sin(c);
  RotationMatrix[0] = ca * cb;
  RotationMatrix[1] = sa * cb * cc + sb * sc;
  RotationMatrix[2] = -sa * cb * sc + sb * cc;
  RotationMatrix[3] = -sa;
  RotationMatrix[4] = ca * cc;
  RotationMatrix[5] = -ca * sc;
  RotationMatrix[6] = -ca * sb;
  RotationMatrix[7] = -sa * sb * cc + cb * sc;
  RotationMatrix[8] = sa * sb * sc + cb * cc;
}

void FillStars() {
  for (TPoint3& star : Stars) {
    star.X = RandomBelow(800) - 400;
    star.Y = RandomBelow(800) - 400;
    star.Z = RandomBelow(800) - 400;
  }
}

void AdvanceStarAngles() {
  StarAngleX += 0.004;
  StarAngleZ += 0.002;
  StarAngleY += 0.001;
}

namespace {

// Where a star lands (before the field's centre is added) and its depth after the
// turn. Where the processor has two-lane vectors x and y go through one pass: each
// lane does what Rotate3D and the projection do for its coordinate, in the same
// order, so every star lands on the same pixel, for one division instead of two.
double ProjectStar(const TPoint3& star, int32_t& x, int32_t& y) {
  const double(&m)[9] = RotationMatrix;
#if defined(__SSE2__)
  const double fx = star.X, fy = star.Y, fz = star.Z;
  const __m128d xy = _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_set_pd(m[3], m[0]), _mm_set1_pd(fx)),
                                           _mm_mul_pd(_mm_set_pd(m[4], m[1]), _mm_set1_pd(fy))),
                                _mm_mul_pd(_mm_set_pd(m[5], m[2]), _mm_set1_pd(fz)));
  const double z = m[6] * fx + m[7] * fy + m[8] * fz;
  RoundHalfEven(_mm_div_pd(_mm_mul_pd(_mm_set1_pd(Focal), xy), _mm_set1_pd(z + ViewerDistance)), x, y);
  return z;
#else
  const TRotated r = Rotate3D(star.X, star.Y, star.Z, m);
  x = RoundHalfEven(Focal * r.X / (r.Z + ViewerDistance));
  y = RoundHalfEven(Focal * r.Y / (r.Z + ViewerDistance));
  return r.Z;
#endif
}

}  // namespace

void DrawStarfield(TBitmap64& screen) {
  ComputeRotationMatrix(StarAngleX, StarAngleY, StarAngleZ);
  TAddedSprite sprites[StarCount];
  size_t count = 0;
  for (const TPoint3& star : Stars) {
    int32_t x, y;
    const double z = ProjectStar(star, x, y);
    const double weight = std::max((400 - z) / 600, 0.0);
    // The sprite's top-left corner, not its centre, sits on the projected point.
    x += FieldCentreX;
    y += FieldCentreY;
    // Only the far edges are tested: a star off the left or top is still drawn,
    // and the blit shows whatever part of it lies inside.
    if (x < ScreenWidth && y < ScreenHeight) {
      const int32_t n = RoundHalfEven(160 * weight);
      const int32_t k = std::clamp(16 - n / 16, 0, 15);
      if (TBitmap64* sprite = StarSprites[k].get()) sprites[count++] = {x, y, sprite, static_cast<float>(weight)};
    }
  }
  DrawAddedSprites(screen, sprites, count);
  // A star that passes the viewer comes back at the far end on the same line.
  for (TPoint3& star : Stars) {
    star.Z -= StarStep;
    if (star.Z < -FarEnd) star.Z = FarEnd;
  }
}
