// Perspective-textured triangles: texture coordinates are stepped as u·q, v·q and q
// with q = 1 / (z + 90) and divided per pixel. All arithmetic is single precision;
// rounding is to the nearest integer with ties to even.
//
// The triangle's rows are memory rows: row r is picture row Height − 1 − r, so y
// counts upwards from the bottom of the picture.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "graph64/graph64.h"

namespace {

using Int = int64_t;

constexpr float EyeDistance = 90.0f;

// Nearest integer with ties to even. Values beyond ±2^40 (far outside any
// surface or texture) saturate there; NaN counts as far below.
Int RoundEven(float v) {
  constexpr float limit = 0x1p40f;
  if (!(v > -limit)) return -(Int{1} << 40);
  if (v >= limit) return Int{1} << 40;
  return static_cast<Int>(std::nearbyint(v));
}

int32_t ToInt32(Int v) {
  return static_cast<int32_t>(
      std::clamp<Int>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

struct Corner {
  float x, y, uq, vq, q;
};

// One end of a span, or the per-row step of an edge.
struct EdgeValues {
  float x, uq, vq, q;
};

EdgeValues EdgeStep(const Corner& from, const Corner& to) {
  const float dy = to.y - from.y;
  if (std::fabs(dy) < 1.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  return {(to.x - from.x) / dy, (to.uq - from.uq) / dy, (to.vq - from.vq) / dy, (to.q - from.q) / dy};
}

// Ends start half a pixel right and half a texture pixel on.
EdgeValues StartAt(const Corner& c) { return {c.x + 0.5f, c.uq + 0.5f * c.q, c.vq + 0.5f * c.q, c.q}; }

void Advance(EdgeValues& end, const EdgeValues& step) {
  end.x += step.x;
  end.uq += step.uq;
  end.vq += step.vq;
  end.q += step.q;
}

}  // namespace

void TBitmap64::DrawTextureSpan(int32_t RowStart, TBitmap64& Texture, float x1, float x2, float uq1, float uq2,
                                float vq1, float vq2, float q1, float q2) {
  // Pixels are stored as 16-bit values: on any other depth they would not be pixels of this surface.
  if (BytesPerPixel != 2) return;
  if (std::isnan(x1) || std::isnan(x2)) return;
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(uq1, uq2);
    std::swap(vq1, vq2);
    std::swap(q1, q2);
  }
  if (x2 - x1 <= 0.0f || x2 <= 0.0f || static_cast<double>(x1) >= static_cast<double>(Width)) return;
  const float len = x2 - x1;
  const float duq = (uq2 - uq1) / len, dvq = (vq2 - vq1) / len, dq = (q2 - q1) / len;
  Int p = RowStart + RoundEven(x1);
  Int count = RoundEven(len) + 1;
  if (x1 < 0.0f) {
    p = RowStart;
    uq1 = uq1 - x1 * duq;
    vq1 = vq1 - x1 * dvq;
    q1 = q1 - x1 * dq;
    x1 = 0.0f;
    count = RoundEven(x2);
  }
  if (RoundEven(x2) >= Width) count = RoundEven(static_cast<float>(Width) - x1);

  const Int rowEnd = Int{RowStart} + Width;  // one past the row's last column
  const Int pixels = Int{Width} * Height;
  // Pixel index n is column n mod Width of memory row n div Width; the row's
  // address is fetched when the walk enters it.
  Int rowIndex = -1;
  uint8_t* row = nullptr;
  for (Int i = 0; i < count && p < rowEnd; ++i, ++p) {
    if (p >= 0 && p < pixels) {
      const uint32_t texel = Texture.GetPixel(ToInt32(RoundEven(uq1 / q1)), ToInt32(RoundEven(vq1 / q1)));
      if (p / Width != rowIndex) {
        rowIndex = p / Width;
        row = RowAddress(static_cast<int32_t>(Height - 1 - rowIndex));
      }
      const uint16_t v = static_cast<uint16_t>(texel);
      std::memcpy(row + 2 * (p % Width), &v, 2);
    }
    uq1 = uq1 + duq;
    vq1 = vq1 + dvq;
    q1 = q1 + dq;
  }
}

void TBitmap64::DrawTextureTriangle(float& x1, float& y1, float& z1, float& x2, float& y2, float& z2, float& x3,
                                    float& y3, float& z3, float& u1, float& v1, float& u2, float& v2, float& u3,
                                    float& v3, TBitmap64& Texture) {
  // The caller's corners are read, never reordered or changed.
  auto corner = [](float x, float y, float z, float u, float v) {
    const float q = 1.0f / (z + EyeDistance);
    return Corner{x, y, u * q, v * q, q};
  };
  Corner c1 = corner(x1, y1, z1, u1, v1);
  Corner c2 = corner(x2, y2, z2, u2, v2);
  Corner c3 = corner(x3, y3, z3, u3, v3);
  if (c1.y > c2.y) std::swap(c1, c2);
  if (c2.y > c3.y) std::swap(c2, c3);
  if (c1.y > c2.y) std::swap(c1, c2);

  const EdgeValues longStep = EdgeStep(c1, c3);
  const EdgeValues upperStep = EdgeStep(c1, c2);
  const EdgeValues lowerStep = EdgeStep(c2, c3);
  const float w = static_cast<float>(Width);
  const float area = w * static_cast<float>(Height);

  EdgeValues longEnd = StartAt(c1);
  EdgeValues shortEnd = longEnd;
  // Steps rows from yy up to (not including) yEnd. Far from the surface a row
  // position of that size no longer changes when a row is added; such a walk
  // could never reach the surface, so it ends there, triangle and all.
  auto walk = [&](float yy, float yEnd, const EdgeValues& shortStep) {
    while (yy < yEnd && yy < area) {
      Advance(longEnd, longStep);
      Advance(shortEnd, shortStep);
      if (yy >= 0.0f)
        DrawTextureSpan(ToInt32(RoundEven(yy)), Texture, longEnd.x, shortEnd.x, longEnd.uq, shortEnd.uq, longEnd.vq,
                        shortEnd.vq, longEnd.q, shortEnd.q);
      const float next = yy + w;
      if (!(next > yy)) return false;
      yy = next;
    }
    return true;
  };
  if (!walk(c1.y * w, c2.y * w, upperStep)) return;
  if (c1.y == c2.y) {
    longEnd = StartAt(c1);
    shortEnd = StartAt(c2);
  }
  walk(c2.y * w, c3.y * w, lowerStep);
}
