// Frames composed over a base (open areas cleared, a keyed cover drawn last) that
// clear and cover only the blocks that can have changed since the last frame.
//
// Why that gives the whole frame's pixels: after a frame, a block that nothing but
// the clear and the cover wrote holds the base, its open pixels the colour (cleared
// then or earlier and not written since) and its covered ones the cover (drawn then
// or earlier and not written since). Going into the next frame, the blocks the last
// frame (or anything between frames) wrote besides are `previous`; every other block
// holds the base. So clearing the open pixels of `previous` leaves the surface as a
// whole clear would. The cover then only needs drawing where its pixels may not
// hold it: in `previous`, written over after the last cover (the title goes on top),
// and in `current`, written over by this frame. By the same argument the next frame
// may rely on every block outside this frame's `current`.
#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "graph64/CoverSpans.h"
#include "graph64/FillSpan.h"
#include "graph64/Lanes.h"
#include "graph64/Touches.h"
#include "graph64/graph64.h"

namespace g64 = graph64_detail;

namespace {

g64::FrameBase BaseOf(const TBitmap64& screen, int32_t X, int32_t Y, const TBitmap64& cover, uint32_t colour) {
  return {g64::Access::Identity(cover), cover.Generation(), cover.Transparent, cover.TransparentColor, X, Y, colour,
          screen.Width, screen.Height};
}

// Whether copying the cover's covered spans gives what Draw gives: not for a
// surface drawn onto itself or over a block that may be another's.
bool SpansDraw(const TBitmap64& screen, const TBitmap64& cover) {
  return g64::RunsApply(screen, cover) && screen.BytesPerPixel == cover.BytesPerPixel &&
         (cover.BytesPerPixel == 2 || cover.BytesPerPixel == 4);
}

uint8_t* RowOf(TBitmap64& surface, const TRowGrid& grid, int32_t y) {
  return y < grid.Rows ? grid.Row(y) : g64::Access::DrawRow(surface, y);
}

// Reads which blocks the placed cover leaves partly open and which it partly covers.
void LearnShape(g64::Touches& t, const g64::CoverPlacement& placement, int32_t width, int32_t height) {
  t.openBlocks.Forget();
  t.coveredBlocks.Forget();
  for (int32_t y = 0; y < height; ++y) {
    g64::CoverRow(placement, y).Open(0, width, [&](int32_t x0, int32_t x1) { t.openBlocks.MarkSpan(y, x0, x1); });
    g64::CoverRow(placement, y).Covered(0, width,
                                        [&](int32_t x0, int32_t x1) { t.coveredBlocks.MarkSpan(y, x0, x1); });
  }
  t.shapeBase = t.base;
  t.shapeKnown = true;
}

// Calls whole(x0, x1) for the stretches of blocks of row y that are in `wanted`
// and have no pixel of the other kind, and part(x0, x1) for those that have both.
template <class Wanted, class Whole, class Part>
void SplitBlocks(const TTouchMap& mine, const TTouchMap& other, int32_t y, Wanted&& wanted, Whole&& whole,
                 Part&& part) {
  const uint64_t* m = mine.Row(y);
  const uint64_t* o = other.Row(y);
  for (int32_t k = 0; k < mine.Words; ++k) {
    const uint64_t w = wanted(k) & m[k];
    if (w == 0) continue;
    TTouchMap::ForSpansOfWord(w & ~o[k], k, mine.Width, whole);
    TTouchMap::ForSpansOfWord(w & o[k], k, mine.Width, part);
  }
}

}  // namespace

void BeginCoveredFrame(TBitmap64& screen, int32_t X, int32_t Y, TBitmap64& cover, uint32_t colour) {
  TTouchMap* const marks = screen.Touches();
  if (marks == nullptr) {
    FillUncovered(screen, X, Y, cover, colour);
    return;
  }
  g64::Touches& t = *g64::Access::State(screen);
  const g64::FrameBase base = BaseOf(screen, X, Y, cover, colour);
  const bool whole = !t.baseStands || t.frameOpen || !(base == t.base) || marks->All || t.carried.All ||
                     !SpansDraw(screen, cover);
  g64::MergeInto(t.unshown, t.current);
  g64::MergeInto(t.carried, t.current);
  std::swap(t.previous, t.carried);
  t.carried.Forget();
  t.current.Forget();
  t.base = base;
  t.baseStands = false;
  t.frameOpen = true;
  t.wholeFrame = whole;
  if (whole) {
    t.unshown.All = true;
    g64::Access::Unmarked(screen, [&] { FillUncovered(screen, X, Y, cover, colour); });
    return;
  }

  // Blocks of the last frame that were shown since are rewritten now.
  g64::MergeInto(t.unshown, t.previous);
  const g64::CoverPlacement placement = g64::PlaceCover(screen, X, Y, cover);
  if (!t.shapeKnown || !(t.shapeBase == base)) LearnShape(t, placement, screen.Width, screen.Height);
  const g64::SpanColour span = g64::MakeSpanColour(screen.BitsPerPixel, colour);
  const size_t size = static_cast<size_t>(screen.BytesPerPixel);
  const TRowGrid grid = g64::Access::DrawGrid(screen);
  for (int32_t y = 0; y < screen.Height; ++y) {
    const uint64_t* previous = t.previous.Row(y);
    uint8_t* const row = RowOf(screen, grid, y);
    auto fill = [&](int32_t from, int32_t to) {
      g64::FillSpan(row + static_cast<size_t>(from) * size, to - from, span);
    };
    std::optional<g64::CoverRow> coverRow;
    SplitBlocks(
        t.openBlocks, t.coveredBlocks, y, [&](int32_t k) { return previous[k]; }, fill,
        [&](int32_t x0, int32_t x1) {
          if (!coverRow) coverRow.emplace(placement, y);
          coverRow->Open(x0, x1, fill);
        });
  }
}

void DrawFrameCover(TBitmap64& screen, int32_t X, int32_t Y, TBitmap64& cover) {
  TTouchMap* const marks = screen.Touches();
  if (marks == nullptr) {
    screen.Draw(X, Y, cover);
    return;
  }
  g64::Touches& t = *g64::Access::State(screen);
  const bool begun = t.frameOpen && BaseOf(screen, X, Y, cover, t.base.colour) == t.base;
  t.frameOpen = false;
  if (!begun || t.wholeFrame || marks->All || t.carried.All) {
    t.unshown.All = true;
    g64::Access::Unmarked(screen, [&] { screen.Draw(X, Y, cover); });
    t.baseStands = begun;
    return;
  }

  const g64::CoverPlacement placement = g64::PlaceCover(screen, X, Y, cover);
  const size_t size = static_cast<size_t>(screen.BytesPerPixel);
  const int32_t shift = placement.area.destX - placement.area.sourceX;
  const TRowGrid grid = g64::Access::DrawGrid(screen);
  const TRowGrid source = cover.SourceGrid();
  for (int32_t y = 0; y < screen.Height; ++y) {
    const uint64_t* previous = t.previous.Row(y);
    const uint64_t* carried = t.carried.Row(y);
    const uint64_t* current = t.current.Row(y);
    uint8_t* row = nullptr;
    const uint8_t* from = nullptr;
    auto copy = [&](int32_t b, int32_t e) {
      if (row == nullptr) {
        row = RowOf(screen, grid, y);
        const int32_t sourceY = placement.area.sourceY + y - placement.area.destY;
        from = sourceY < source.Rows ? source.Row(sourceY) : cover.SourceRow(sourceY);
      }
      g64::CopySpan(row + static_cast<size_t>(b) * size, from + static_cast<size_t>(b - shift) * size,
                    static_cast<size_t>(e - b) * size);
    };
    std::optional<g64::CoverRow> coverRow;
    SplitBlocks(
        t.coveredBlocks, t.openBlocks, y, [&](int32_t k) { return previous[k] | carried[k] | current[k]; }, copy,
        [&](int32_t x0, int32_t x1) {
          if (!coverRow) coverRow.emplace(placement, y);
          coverRow->Covered(x0, x1, copy);
        });
  }
  g64::MergeInto(t.unshown, t.previous);
  g64::MergeInto(t.unshown, t.carried);
  t.baseStands = true;
}
