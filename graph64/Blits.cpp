// Copies of one surface into another without changing colours: the placed copy
// (plain or keyed), the copy scaled to a box and the copy turned about a box centre.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "graph64/KeyRuns.h"
#include "graph64/Lanes.h"
#include "graph64/PlacedBlit.h"
#include "graph64/graph64.h"

namespace {

namespace g64 = graph64_detail;

template <class X>
struct TakeSource {
  X Mix(X s, X) const { return s; }
};

template <class T>
void CopyPlacedRows(TBitmap64& dest, TBitmap64& source, const g64::PlacedArea& area) {
  if (!source.Transparent) {
    // One block per row; memmove keeps a surface drawn onto itself within a row correct.
    g64::WalkPlacedRows(dest, source, area, sizeof(T), [](uint8_t* d, const uint8_t* s, int32_t n) {
      std::memmove(d, s, static_cast<size_t>(n) * sizeof(T));
    });
    return;
  }
  if (g64::RunsApply(dest, source)) {
    if (const g64::KeyRuns* runs = g64::CurrentKeyRuns(source, false)) {
      // Runs are short: copied in fixed-size blocks rather than by a call each, one
      // that fits a block and has the whole block within reach as a single merge.
      g64::WalkPlacedRuns(dest, source, area, sizeof(T), *runs,
                          [](uint8_t* d, const uint8_t* s, int32_t n, const g64::Reach& reach) {
        if (n <= g64::kLaneCount<T> && reach.Holds(d, s, 16)) {
          const g64::Lanes<T> dv = g64::LoadLanes<T>(d);
          g64::StoreLanes<T>(d, g64::FirstLanes<T>(n) ? g64::LoadLanes<T>(s) : dv);
          return;
        }
        g64::CopySpan(d, s, static_cast<size_t>(n) * sizeof(T));
      });
      return;
    }
  }
  // 2-byte pixels are keyed by the low 16 bits of the key, 4-byte ones by all 32.
  const T key = static_cast<T>(source.TransparentColor);
  const g64::Mixer<T, TakeSource> copy;
  g64::WalkPlacedRows(dest, source, area, sizeof(T), [&](uint8_t* d, const uint8_t* s, int32_t n) {
    g64::MixRow<T, true, true>(d, s, n, key, copy);
  });
}

// Columns whose accumulated texture position is still stepped one addition at a
// time once they lie right of the destination: far more than any real box.
constexpr int32_t kExactHiddenColumns = 1 << 16;

}  // namespace

void TBitmap64::Draw(int32_t X, int32_t Y, TBitmap64& Source) {
  g64::PlacedArea area;
  if (!g64::PlaceSource(*this, Source, X, Y, g64::EdgeContact::Misses, area)) return;
  if (BytesPerPixel != Source.BytesPerPixel) throw Exception("Can't draw into bitmap with diferent color depth");
  switch (BytesPerPixel) {
    case 2: CopyPlacedRows<uint16_t>(*this, Source, area); break;
    case 4: CopyPlacedRows<uint32_t>(*this, Source, area); break;
    default: break;
  }
}

void TBitmap64::StretchDraw(int32_t X, int32_t Y, int32_t W, int32_t H, TBitmap64& Source) {
  if (BytesPerPixel != 2 || Source.BytesPerPixel != 2) return;
  if (Width == Source.Width && Height == Source.Height) {
    Draw(X, Y, Source);
    return;
  }
  // The scaled box always starts at the destination's top-left corner. Each box
  // pixel (c, r) shows source pixel (c * source width div W, r * source height div H),
  // a nearest-neighbour mapping that covers the whole source at any box size.
  const int32_t sourceWidth = Source.Width, sourceHeight = Source.Height;
  if (W <= 0 || H <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return;
  const int32_t rows = std::min(H, Height), columns = std::min(W, Width);
  if (rows <= 0 || columns <= 0) return;
  const int32_t wholeStep = sourceWidth / W, partStep = sourceWidth % W;
  for (int32_t r = 0; r < rows; ++r) {
    const auto sy = static_cast<int32_t>(static_cast<int64_t>(r) * sourceHeight / H);
    uint8_t* d = RowAddress(r);
    const uint8_t* s = Source.RowAddress(sy);
    int32_t sx = 0, carry = 0;  // sx = c * sourceWidth div W without a division per pixel
    for (int32_t c = 0; c < columns; ++c) {
      std::memcpy(d + 2 * static_cast<size_t>(c), s + 2 * static_cast<size_t>(sx), 2);
      sx += wholeStep;
      carry += partStep;
      if (carry >= W) {
        carry -= W;
        ++sx;
      }
    }
  }
}

void TBitmap64::DrawRotated(int32_t X, int32_t Y, int32_t W, int32_t H, TBitmap64& Source, double Angle,
                            double Scale) {
  const int64_t sourceWidth = Source.Width, sourceHeight = Source.Height;
  if (X >= Width || X + sourceWidth < 0 || Y >= Height || Y + sourceHeight < 0) return;
  // It moves 16-bit values; on surfaces of any other pixel size it would read and
  // write beside the pixels, so only 2-byte surfaces are drawn.
  if (BytesPerPixel != 2 || Source.BytesPerPixel != 2) return;
  if (X < 0) X = 0;  // the box is moved to the edge, not cut
  if (Y < 0) Y = 0;

  const double cosine = std::cos(Angle), sine = std::sin(Angle);
  const double dudx = -cosine * Scale, dvdx = sine * Scale;
  const double dudy = -sine * Scale, dvdy = -cosine * Scale;
  const double halfW = W / 2, halfH = H / 2;
  double u = -halfW * dudx - halfH * dudy + static_cast<double>(Source.Width / 2);
  double v = -halfW * dvdx - halfH * dvdy + static_cast<double>(Source.Height / 2);
  const double boxWidth = W;

  const int32_t visibleColumns = std::min(W, Width - X);
  // Columns right of the destination only move u and v on. They are stepped one
  // addition at a time, as the visible ones, so that every row starts exactly where
  // the pixel-by-pixel walk puts it; past an absurd box width the rest is one step.
  const int64_t steppedColumns = std::min<int64_t>(W, int64_t{visibleColumns} + kExactHiddenColumns);
  const double skippedColumns = static_cast<double>(W - steppedColumns);

  for (int32_t j = 0; j < H && j < Height - Y; ++j) {
    uint8_t* d = RowAddress(Y + j) + 2 * static_cast<size_t>(X);
    const uint8_t* sourceRow = nullptr;
    int64_t sourceRowIndex = -1;
    int64_t i = 0;
    for (; i < visibleColumns; ++i) {
      const double su = std::nearbyint(u), sv = std::nearbyint(v);  // ties to even
      if (su >= 0 && su < static_cast<double>(sourceWidth) && sv >= 0 && sv < static_cast<double>(sourceHeight)) {
        const auto row = static_cast<int64_t>(sv);
        if (row != sourceRowIndex) {
          sourceRowIndex = row;
          sourceRow = Source.RowAddress(static_cast<int32_t>(row));
        }
        uint16_t pixel;
        std::memcpy(&pixel, sourceRow + 2 * static_cast<size_t>(su), 2);
        if (pixel != 0) std::memcpy(d + 2 * static_cast<size_t>(i), &pixel, 2);
      }
      u += dudx;
      v += dvdx;
    }
    for (; i < steppedColumns; ++i) {
      u += dudx;
      v += dvdx;
    }
    if (skippedColumns > 0) {
      u += skippedColumns * dudx;
      v += skippedColumns * dvdx;
    }
    u = u - boxWidth * dudx + dudy;
    v = v - boxWidth * dvdx + dvdy;
  }
}
