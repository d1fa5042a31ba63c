#include "effects/DotObject.h"

#include <algorithm>
#include <cmath>

#include "effects/Rounding.h"

TPoint3 DotPoints[DotCapacity];
int32_t DotCount = 0;
double DotAngle = 0;
double DotCentreX = 185.0, DotCentreY = 144.0;

namespace {

constexpr double Focal = 150;
constexpr double ViewerDistance = 300;
constexpr int32_t GridSpacing = 4;
constexpr int32_t MaxBrightness = 185;

}  // namespace

void BuildDotPoints(int32_t width, int32_t height, const std::function<bool(int32_t, int32_t)>& isWhite) {
  DotCount = 0;
  for (int32_t x = 0; x < width; ++x) {
    for (int32_t y = 0; y < height; ++y) {
      if (!isWhite(x, y)) continue;
      // A picture with more white pixels than the table holds keeps its first ones.
      if (DotCount == DotCapacity) return;
      DotPoints[DotCount++] = {GridSpacing * x - 2 * width, GridSpacing * y - 2 * height, 0};
    }
  }
}

void DrawDotObject(TBitmap64& screen) {
  DotAngle += 0.01;
  ComputeRotationMatrix(0, DotAngle, 0);

  // One colour per brightness level instead of one per dot: a blue-tinted white
  // from (30, 30, 60) to (215, 215, 245). They depend on the depth alone (and on the
  // palette at depth 8), so they are made again only when that changes.
  static uint32_t colours[MaxBrightness + 1];
  static uint16_t madeForDepth = 0;
  if (screen.BitsPerPixel != madeForDepth || screen.BitsPerPixel == 8) {
    for (int32_t v = 0; v <= MaxBrightness; ++v) {
      const auto grey = static_cast<uint8_t>(v + 30);
      colours[v] = screen.MakeColor(grey, grey, static_cast<uint8_t>(v + 60));
    }
    madeForDepth = screen.BitsPerPixel;
  }

  TPixelPlotter plotter(screen);
#if defined(__SSE2__)
  // x and y of a dot go through one two-lane pass: each lane does what Rotate3D and
  // the projection do for its coordinate, in the same order, so every dot lands on
  // the same pixel, for one division instead of two.
  const double(&m)[9] = RotationMatrix;
  const __m128d rowX = _mm_set_pd(m[3], m[0]), rowY = _mm_set_pd(m[4], m[1]), rowZ = _mm_set_pd(m[5], m[2]);
  const __m128d focal = _mm_set1_pd(Focal), centre = _mm_set_pd(DotCentreY, DotCentreX);
  // Read once: the pixel stores may alias any global, which would have them read for every dot.
  const double m6 = m[6], m7 = m[7], m8 = m[8];
  const int32_t count = DotCount;
  for (int32_t i = 0; i < count; ++i) {
    const TPoint3& p = DotPoints[i];
    const double fx = p.X, fy = p.Y, fz = p.Z;
    const __m128d xy = _mm_add_pd(_mm_add_pd(_mm_mul_pd(rowX, _mm_set1_pd(fx)), _mm_mul_pd(rowY, _mm_set1_pd(fy))),
                                  _mm_mul_pd(rowZ, _mm_set1_pd(fz)));
    const double z = m6 * fx + m7 * fy + m8 * fz;
    const __m128d projected = _mm_div_pd(_mm_mul_pd(focal, xy), _mm_set1_pd(z + ViewerDistance));
    int32_t x, y;
    RoundHalfEven(_mm_add_pd(centre, projected), x, y);
    const int32_t v = std::clamp(RoundHalfEven(64 - z), 0, MaxBrightness);
    plotter.Put(x, y, colours[v]);
  }
#else
  for (int32_t i = 0; i < DotCount; ++i) {
    const TPoint3& p = DotPoints[i];
    const TRotated r = Rotate3D(p.X, p.Y, p.Z, RotationMatrix);
    const double px = Focal * r.X / (r.Z + ViewerDistance);
    const double py = Focal * r.Y / (r.Z + ViewerDistance);
    const int32_t v = std::clamp(RoundHalfEven(64 - r.Z), 0, MaxBrightness);
    plotter.Put(RoundHalfEven(DotCentreX + px), RoundHalfEven(DotCentreY + py), colours[v]);
  }
#endif
}
