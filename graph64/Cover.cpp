// Filling only what a keyed cover drawn last will leave showing.
#include "graph64/CoverSpans.h"
#include "graph64/FillSpan.h"
#include "graph64/Touches.h"
#include "graph64/graph64.h"

namespace g64 = graph64_detail;

void FillUncovered(TBitmap64& dest, int32_t X, int32_t Y, TBitmap64& cover, uint32_t color) {
  const g64::CoverPlacement placement = g64::PlaceCover(dest, X, Y, cover);
  const g64::SpanColour colour = g64::MakeSpanColour(dest.BitsPerPixel, color);
  const size_t size = static_cast<size_t>(dest.BytesPerPixel);
  // Nearly every row is written: not worth telling block by block.
  if (TTouchMap* marks = dest.Touches()) marks->All = true;
  const TRowGrid grid = g64::Access::DrawGrid(dest);
  for (int32_t y = 0; y < dest.Height; ++y) {
    uint8_t* row = y < grid.Rows ? grid.Row(y) : g64::Access::DrawRow(dest, y);
    g64::CoverRow(placement, y).Open(0, dest.Width, [&](int32_t from, int32_t to) {
      g64::FillSpan(row + static_cast<size_t>(from) * size, to - from, colour);
    });
  }
}
