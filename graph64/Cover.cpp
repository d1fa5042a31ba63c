// Filling only what a keyed cover drawn last will leave showing.
#include "graph64/FillSpan.h"
#include "graph64/KeyRuns.h"
#include "graph64/PlacedBlit.h"
#include "graph64/graph64.h"

namespace g64 = graph64_detail;

void FillUncovered(TBitmap64& dest, int32_t X, int32_t Y, TBitmap64& cover, uint32_t color) {
  const g64::SpanColour colour = g64::MakeSpanColour(dest.BitsPerPixel, color);
  const size_t size = static_cast<size_t>(dest.BytesPerPixel);
  auto fill = [&](uint8_t* row, int32_t from, int32_t to) {
    if (from < to) g64::FillSpan(row + static_cast<size_t>(from) * size, to - from, colour);
  };

  g64::PlacedArea area;
  const bool draws = g64::PlaceSource(dest, cover, X, Y, g64::EdgeContact::Misses, area) && !area.Empty() &&
                     dest.BytesPerPixel == cover.BytesPerPixel &&
                     (cover.BytesPerPixel == 2 || cover.BytesPerPixel == 4);
  const g64::KeyRuns* runs = nullptr;
  if (draws && cover.Transparent) {
    runs = g64::CurrentKeyRuns(cover, true);
    if (runs == nullptr) area = {};  // cannot happen for a keyed 2- or 4-byte cover; then nothing is covered
  }

  const int32_t left = area.sourceX, right = area.sourceX + area.width;
  const TRowGrid grid = dest.RowGrid();
  for (int32_t y = 0; y < dest.Height; ++y) {
    uint8_t* row = y < grid.Rows ? grid.Row(y) : dest.RowAddress(y);
    const int32_t i = y - area.destY;
    if (!draws || i < 0 || i >= area.height) {
      fill(row, 0, dest.Width);
      continue;
    }
    fill(row, 0, area.destX);
    fill(row, area.destX + area.width, dest.Width);
    if (runs == nullptr) continue;
    // Between the runs lie the key pixels; a column's source x maps to destX + x - left.
    int32_t x = left;
    const int32_t sourceRow = area.sourceY + i;
    for (const g64::Run* run = runs->RowBegin(sourceRow); run != runs->RowEnd(sourceRow); ++run) {
      const int32_t begin = run->begin < left ? left : run->begin;
      const int32_t end = run->end > right ? right : run->end;
      if (begin >= end) continue;
      fill(row, area.destX + x - left, area.destX + begin - left);
      x = end;
    }
    fill(row, area.destX + x - left, area.destX + right - left);
  }
}
