// Placing a source surface one to one onto a destination at (X, Y): the clipping
// and the row walk shared by every blit of that family (Draw, DrawBlend, DrawAdd,
// DrawLens and the grey copies). Internal to the raster library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "graph64/Touches.h"
#include "graph64/graph64.h"

namespace graph64_detail {

// Whether a source whose right or bottom edge lies exactly on the destination's
// left or top edge (X + Width = 0) counts as a miss. The copies and lenses treat
// it as one; the weighted and grey blits go on to their depth test and then draw
// an empty area.
enum class EdgeContact { Misses, Counts };

struct PlacedArea {
  int32_t destX = 0;
  int32_t destY = 0;
  int32_t sourceX = 0;
  int32_t sourceY = 0;
  int32_t width = 0;   // pixels per row to treat, never negative
  int32_t height = 0;  // rows to treat, never negative

  bool Empty() const { return width <= 0 || height <= 0; }
};

// Clips the source placed at (X, Y) against the destination. False when the
// source misses it: nothing is drawn and no depth test follows. The area it
// gives lies inside both surfaces whatever the position; it may be empty.
inline bool PlaceSource(const TBitmap64& dest, const TBitmap64& source, int32_t X, int32_t Y, EdgeContact contact,
                        PlacedArea& area) {
  // 64-bit, so positions near either end of the 32-bit range cannot overflow.
  int64_t x = X, y = Y;
  const int64_t destWidth = dest.Width, destHeight = dest.Height;
  const int64_t sourceWidth = source.Width, sourceHeight = source.Height;
  const int64_t right = x + sourceWidth, bottom = y + sourceHeight;
  if (x >= destWidth || y >= destHeight) return false;
  if (contact == EdgeContact::Misses ? (right <= 0 || bottom <= 0) : (right < 0 || bottom < 0)) return false;

  int64_t w = right <= destWidth ? sourceWidth : destWidth - x;
  int64_t h = bottom <= destHeight ? sourceHeight : destHeight - y;
  int64_t sx = 0, sy = 0;
  if (x < 0) {
    sx = -x;
    x = 0;
  }
  if (y < 0) {
    sy = -y;
    y = 0;
  }
  w -= sx;
  h -= sy;
  // For surfaces of non-negative size these bounds change nothing; they keep the
  // walk inside both blocks even if a caller has put odd values into the fields.
  if (w > destWidth - x) w = destWidth - x;
  if (w > sourceWidth - sx) w = sourceWidth - sx;
  if (h > destHeight - y) h = destHeight - y;
  if (h > sourceHeight - sy) h = sourceHeight - sy;
  area.destX = static_cast<int32_t>(x);
  area.destY = static_cast<int32_t>(y);
  area.sourceX = static_cast<int32_t>(sx);
  area.sourceY = static_cast<int32_t>(sy);
  area.width = w > 0 ? static_cast<int32_t>(w) : 0;
  area.height = h > 0 ? static_cast<int32_t>(h) : 0;
  return true;
}

// Whether a blit may walk only the source's runs: never for a surface drawn onto
// itself or a block that may belong to another surface, where the pixel-by-pixel
// walk could read what it has just written.
inline bool RunsApply(const TBitmap64& dest, const TBitmap64& source) {
  return &dest != &source && !dest.SharedBits && !source.SharedBits;
}

// One past the last byte of each surface's block of rows, for a row walk that
// loads and stores whole sixteen-byte blocks past the end of a short row (the
// bytes beyond it written back as they were read). Null where that is not safe:
// the blocks may overlap, or the rows are not one evenly spaced block.
struct Reach {
  const uint8_t* destEnd = nullptr;
  const uint8_t* sourceEnd = nullptr;
  // The first byte of each block: its lowest row's start.
  const uint8_t* destBegin = nullptr;
  const uint8_t* sourceBegin = nullptr;

  // Whether `bytes` bytes from d and from s lie inside both blocks.
  bool Holds(const uint8_t* d, const uint8_t* s, size_t bytes) const {
    const auto de = reinterpret_cast<uintptr_t>(destEnd), se = reinterpret_cast<uintptr_t>(sourceEnd);
    return reinterpret_cast<uintptr_t>(d) + bytes <= de && reinterpret_cast<uintptr_t>(s) + bytes <= se;
  }
  // Whether the `bytes` bytes before d and before s lie inside both blocks.
  bool HoldsBefore(const uint8_t* d, const uint8_t* s, size_t bytes) const {
    const auto db = reinterpret_cast<uintptr_t>(destBegin), sb = reinterpret_cast<uintptr_t>(sourceBegin);
    return reinterpret_cast<uintptr_t>(d) >= db + bytes && reinterpret_cast<uintptr_t>(s) >= sb + bytes;
  }
};

// The end of a grid's block: its highest row's start plus one row of pixels.
inline const uint8_t* GridEnd(const TRowGrid& grid, const TBitmap64& surface) {
  const size_t step = static_cast<size_t>(grid.Step < 0 ? -grid.Step : grid.Step);
  const size_t rowBytes = static_cast<size_t>(surface.Width > 0 ? surface.Width : 0) *
                          static_cast<size_t>(surface.BytesPerPixel > 0 ? surface.BytesPerPixel : 0);
  const uint8_t* highest = grid.Step < 0 ? grid.Row(0) : grid.Row(grid.Rows - 1);
  return highest + (rowBytes < step ? rowBytes : step);
}

inline const uint8_t* GridBegin(const TRowGrid& grid) { return grid.Step < 0 ? grid.Row(grid.Rows - 1) : grid.Row(0); }

// The row addresses of both surfaces over a placed area: taken once from their row
// grids, so a walk over a small sprite does not pay a virtual call per row; asked
// row by row only where a grid does not hold the area's rows.
struct PlacedRows {
  TBitmap64& dest;
  TBitmap64& source;
  TRowGrid destGrid, sourceGrid;
  bool gridded;
  Reach reach;

  PlacedRows(TBitmap64& d, TBitmap64& s, const PlacedArea& area)
      : dest(d), source(s), destGrid(Access::DrawGrid(d)), sourceGrid(s.SourceGrid()) {
    gridded = destGrid.Top != nullptr && sourceGrid.Top != nullptr && area.destY + area.height <= destGrid.Rows &&
              area.sourceY + area.height <= sourceGrid.Rows;
    if (gridded && RunsApply(d, s)) reach = {GridEnd(destGrid, d), GridEnd(sourceGrid, s), GridBegin(destGrid),
                                             GridBegin(sourceGrid)};
  }
  uint8_t* Dest(int32_t y) const { return gridded ? destGrid.Row(y) : Access::DrawRow(dest, y); }
  const uint8_t* Source(int32_t y) const { return gridded ? sourceGrid.Row(y) : source.SourceRow(y); }
};

// row(d, s, n), or row(d, s, n, reach) where the row function takes the reach.
template <class RowFn>
inline void CallRow(RowFn& row, uint8_t* d, const uint8_t* s, int32_t n, const Reach& reach) {
  if constexpr (std::is_invocable_v<RowFn&, uint8_t*, const uint8_t*, int32_t, const Reach&>) {
    row(d, s, n, reach);
  } else {
    (void)reach;
    row(d, s, n);
  }
}

// Calls row(destPixel, sourcePixel, width) for each row of the area, top row first;
// the row itself is walked by pointer. The whole area counts as written.
template <class RowFn>
void WalkPlacedRows(TBitmap64& dest, TBitmap64& source, const PlacedArea& area, int32_t bytesPerPixel, RowFn&& row) {
  if (area.Empty()) return;
  if (TTouchMap* marks = dest.Touches())
    marks->MarkRect(area.destX, area.destY, area.destX + area.width, area.destY + area.height);
  const PlacedRows rows(dest, source, area);
  const size_t destOffset = static_cast<size_t>(area.destX) * static_cast<size_t>(bytesPerPixel);
  const size_t sourceOffset = static_cast<size_t>(area.sourceX) * static_cast<size_t>(bytesPerPixel);
  for (int32_t i = 0; i < area.height; ++i) {
    uint8_t* d = rows.Dest(area.destY + i) + destOffset;
    const uint8_t* s = rows.Source(area.sourceY + i) + sourceOffset;
    CallRow(row, d, s, area.width, rows.reach);
  }
}

// Calls span(destPixel, sourcePixel, count) for each part of a run of the source
// that lies in the area, rows top first and runs left to right. Rows without a
// run are not touched at all; only the runs count as written.
//
// A span function that also takes the pixels left to the area's right edge,
// span(destPixel, sourcePixel, count, room, reach), may settle more than its run
// (the key pixels after it and the runs that follow, as a keyed mix leaves the
// key alone) and returns how many pixels it settled: the walk goes on after them.
template <class Runs, class SpanFn>
void WalkPlacedRuns(TBitmap64& dest, TBitmap64& source, const PlacedArea& area, int32_t bytesPerPixel,
                    const Runs& runs, SpanFn&& span) {
  constexpr bool kSettlesMore = std::is_invocable_v<SpanFn&, uint8_t*, const uint8_t*, int32_t, int32_t, const Reach&>;
  if (area.Empty()) return;
  TTouchMap* const marks = dest.Touches();
  const PlacedRows rows(dest, source, area);
  const int32_t left = area.sourceX, right = area.sourceX + area.width;
  const size_t size = static_cast<size_t>(bytesPerPixel);
  for (int32_t i = 0; i < area.height; ++i) {
    const int32_t y = area.sourceY + i;
    const auto* first = runs.RowBegin(y);
    const auto* last = runs.RowEnd(y);
    if (first == last) continue;
    uint8_t* d = nullptr;
    const uint8_t* s = nullptr;
    int32_t settled = left;  // source columns before this are done
    for (const auto* run = first; run != last; ++run) {
      int32_t begin = run->begin > left ? run->begin : left;
      const int32_t end = run->end < right ? run->end : right;
      if (begin >= end) continue;
      if (d == nullptr) {
        d = rows.Dest(area.destY + i);
        s = rows.Source(y);
      }
      if (marks != nullptr) marks->MarkSpan(area.destY + i, area.destX + begin - left, area.destX + end - left);
      if constexpr (kSettlesMore) {
        if (end <= settled) continue;
        if (begin < settled) begin = settled;
        settled = begin + span(d + static_cast<size_t>(area.destX + begin - left) * size,
                               s + static_cast<size_t>(begin) * size, end - begin, right - begin, rows.reach);
      } else {
        CallRow(span, d + static_cast<size_t>(area.destX + begin - left) * size, s + static_cast<size_t>(begin) * size,
                end - begin, rows.reach);
      }
    }
  }
}

// Whether a pixel-by-pixel walk of `bytes` bytes from s into d, left to right,
// would read source bytes it has already written (a surface drawn onto itself a
// little to the right). Such rows must be walked strictly one pixel at a time.
inline bool WalkRereadsOwnWrites(const uint8_t* d, const uint8_t* s, size_t bytes) {
  const auto di = reinterpret_cast<uintptr_t>(d);
  const auto si = reinterpret_cast<uintptr_t>(s);
  return si < di && di < si + bytes;
}

}  // namespace graph64_detail
