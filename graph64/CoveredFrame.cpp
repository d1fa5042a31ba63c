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

// Reads which blocks the placed cover leaves partly open and which it partly
// covers, and which pixels of each block it leaves open.
void LearnShape(g64::Touches& t, const g64::CoverPlacement& placement, int32_t width, int32_t height) {
  t.openBlocks.Forget();
  t.coveredBlocks.Forget();
  std::fill(t.openPixels.begin(), t.openPixels.end(), 0);
  const size_t columns = static_cast<size_t>(t.openBlocks.Columns);
  for (int32_t y = 0; y < height; ++y) {
    uint32_t* open = t.openPixels.data() + static_cast<size_t>(y) * columns;
    g64::CoverRow(placement, y).Open(0, width, [&](int32_t x0, int32_t x1) {
      t.openBlocks.MarkSpan(y, x0, x1);
      for (int32_t x = x0; x < x1; ++x) open[x >> TouchBlockShift] |= uint32_t{1} << (x & (TouchBlockPixels - 1));
    });
    g64::CoverRow(placement, y).Covered(0, width,
                                        [&](int32_t x0, int32_t x1) { t.coveredBlocks.MarkSpan(y, x0, x1); });
  }
  t.shapeBase = t.base;
  t.shapeKnown = true;
}

// The pixels of one block of a 2-byte row that `take` selects, replaced: whole
// lanes of eight where the block has them, single pixels for a narrow last block.
// lanes(q) gives the new pixels of lanes q, pixel(i) the new pixel i.
template <class LaneSource, class PixelSource>
[[gnu::always_inline]] inline void ReplaceInBlock(uint8_t* d, int32_t n, uint32_t take, LaneSource&& lanes,
                                                  PixelSource&& pixel) {
  using V = g64::Lanes<uint16_t>;
  constexpr int32_t L = g64::kLaneCount<uint16_t>;
  const V bits = {1, 2, 4, 8, 16, 32, 64, 128};
  int32_t q = 0;
  for (; q < TouchBlockPixels / L && (q + 1) * L <= n; ++q) {
    const uint32_t part = (take >> (q * L)) & 0xFF;
    if (part == 0) continue;
    uint8_t* at = d + static_cast<size_t>(q) * 16;
    if (part == 0xFF) {
      g64::StoreLanes<uint16_t>(at, lanes(q));
      continue;
    }
    const V chosen = reinterpret_cast<V>((static_cast<V>(V{} + static_cast<uint16_t>(part)) & bits) == bits);
    g64::StoreLanes<uint16_t>(at, (lanes(q) & chosen) | (g64::LoadLanes<uint16_t>(at) & ~chosen));
  }
  for (int32_t i = q * L; i < n; ++i)
    if ((take >> i) & 1) g64::StorePixel<uint16_t>(d + 2 * static_cast<size_t>(i), pixel(i));
}

// Calls fn(c) for each block c set in word k of a row's bits.
template <class Fn>
[[gnu::always_inline]] inline void ForBlocksOfWord(uint64_t w, int32_t k, Fn&& fn) {
  for (; w != 0; w &= w - 1) fn((k << 6) + __builtin_ctzll(w));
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
  const bool twoBytes = size == 2 && span.bytes == 2;
  const uint16_t colour16 = static_cast<uint16_t>(colour);
  const g64::Lanes<uint16_t> colourLanes = g64::Lanes<uint16_t>{} + colour16;
  const TRowGrid grid = g64::Access::DrawGrid(screen);
  const TTouchMap& open = t.openBlocks;
  const TTouchMap& covered = t.coveredBlocks;
  for (int32_t y = 0; y < screen.Height; ++y) {
    const uint64_t* previous = t.previous.Row(y);
    const uint64_t* openRow = open.Row(y);
    const uint64_t* coveredRow = covered.Row(y);
    const uint32_t* openPixels = t.openPixels.data() + static_cast<size_t>(y) * static_cast<size_t>(open.Columns);
    uint8_t* row = nullptr;
    std::optional<g64::CoverRow> coverRow;
    for (int32_t k = 0; k < open.Words; ++k) {
      const uint64_t w = previous[k] & openRow[k];
      if (w == 0) continue;
      if (row == nullptr) row = RowOf(screen, grid, y);
      auto fill = [&](int32_t from, int32_t to) {
        g64::FillSpan(row + static_cast<size_t>(from) * size, to - from, span);
      };
      TTouchMap::ForSpansOfWord(w & ~coveredRow[k], k, open.Width, fill);
      ForBlocksOfWord(w & coveredRow[k], k, [&](int32_t c) {
        const int32_t x0 = c << TouchBlockShift, n = std::min(TouchBlockPixels, open.Width - x0);
        if (twoBytes) {
          ReplaceInBlock(
              row + static_cast<size_t>(x0) * 2, n, openPixels[c], [&](int32_t) { return colourLanes; },
              [&](int32_t) { return colour16; });
          return;
        }
        if (!coverRow) coverRow.emplace(placement, y);
        coverRow->Open(x0, x0 + n, fill);
      });
    }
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
  const bool twoBytes = size == 2;
  // The columns whose cover pixels can be read: a block with both kinds of pixels
  // is copied through its mask only where all of it lies over the cover.
  const int32_t coverLeft = placement.area.destX, coverRight = placement.area.destX + placement.area.width;
  const TTouchMap& open = t.openBlocks;
  const TTouchMap& covered = t.coveredBlocks;
  for (int32_t y = 0; y < screen.Height; ++y) {
    const uint64_t* previous = t.previous.Row(y);
    const uint64_t* carried = t.carried.Row(y);
    const uint64_t* current = t.current.Row(y);
    const uint64_t* openRow = open.Row(y);
    const uint64_t* coveredRow = covered.Row(y);
    const uint32_t* openPixels = t.openPixels.data() + static_cast<size_t>(y) * static_cast<size_t>(open.Columns);
    uint8_t* row = nullptr;
    const uint8_t* from = nullptr;
    std::optional<g64::CoverRow> coverRow;
    for (int32_t k = 0; k < covered.Words; ++k) {
      const uint64_t w = (previous[k] | carried[k] | current[k]) & coveredRow[k];
      if (w == 0) continue;
      if (row == nullptr) {
        row = RowOf(screen, grid, y);
        const int32_t sourceY = placement.area.sourceY + y - placement.area.destY;
        from = sourceY < source.Rows ? source.Row(sourceY) : cover.SourceRow(sourceY);
      }
      auto copy = [&](int32_t b, int32_t e) {
        g64::CopySpan(row + static_cast<size_t>(b) * size, from + static_cast<size_t>(b - shift) * size,
                      static_cast<size_t>(e - b) * size);
      };
      TTouchMap::ForSpansOfWord(w & ~openRow[k], k, covered.Width, copy);
      ForBlocksOfWord(w & openRow[k], k, [&](int32_t c) {
        const int32_t x0 = c << TouchBlockShift, n = std::min(TouchBlockPixels, covered.Width - x0);
        if (twoBytes && x0 >= coverLeft && x0 + n <= coverRight) {
          const uint8_t* s = from + static_cast<size_t>(x0 - shift) * 2;
          ReplaceInBlock(
              row + static_cast<size_t>(x0) * 2, n, ~openPixels[c],
              [&](int32_t q) { return g64::LoadLanes<uint16_t>(s + static_cast<size_t>(q) * 16); },
              [&](int32_t i) { return g64::LoadPixel<uint16_t>(s + 2 * static_cast<size_t>(i)); });
          return;
        }
        if (!coverRow) coverRow.emplace(placement, y);
        coverRow->Covered(x0, x0 + n, copy);
      });
    }
  }
  g64::MergeInto(t.unshown, t.previous);
  g64::MergeInto(t.unshown, t.carried);
  t.baseStands = true;
}
