// Where a cover placed on a surface, to be drawn last, covers a row and where it
// leaves it open: the spans FillUncovered fills and the spans Draw copies.
// Internal to the raster library.
#pragma once

#include <cstdint>

#include "graph64/KeyRuns.h"
#include "graph64/PlacedBlit.h"
#include "graph64/graph64.h"

namespace graph64_detail {

struct CoverPlacement {
  bool draws = false;  // false: Draw would leave every pixel as it is
  PlacedArea area;
  const KeyRuns* runs = nullptr;  // null where the whole area is covered (an unkeyed cover)
};

// The placement FillUncovered and Draw share: none where Draw would draw nothing
// or raise, the runs of a keyed cover read now if they are not current.
inline CoverPlacement PlaceCover(const TBitmap64& dest, int32_t X, int32_t Y, TBitmap64& cover) {
  CoverPlacement p;
  p.draws = PlaceSource(dest, cover, X, Y, EdgeContact::Misses, p.area) && !p.area.Empty() &&
            dest.BytesPerPixel == cover.BytesPerPixel && (cover.BytesPerPixel == 2 || cover.BytesPerPixel == 4);
  if (p.draws && cover.Transparent) {
    p.runs = CurrentKeyRuns(cover, true);
    // Cannot happen for a keyed 2- or 4-byte cover; then nothing is covered.
    if (p.runs == nullptr) p.draws = false;
  }
  return p;
}

// What the cover covers of one surface row, walked left to right in stretches of
// columns that do not go back: each call goes on from the runs the last one left.
class CoverRow {
 public:
  CoverRow(const CoverPlacement& p, int32_t y) {
    const int32_t i = y - p.area.destY;
    if (!p.draws || i < 0 || i >= p.area.height) return;
    left_ = p.area.destX;
    right_ = p.area.destX + p.area.width;
    shift_ = p.area.destX - p.area.sourceX;
    if (p.runs == nullptr) {
      whole_ = true;
      return;
    }
    run_ = p.runs->RowBegin(p.area.sourceY + i);
    end_ = p.runs->RowEnd(p.area.sourceY + i);
  }

  // Calls fn(x0, x1) for each span of columns x0 to x1 - 1, inside columns from to
  // to - 1, that the cover's pixels cover; left to right. from is never left of
  // the last call's to.
  template <class Fn>
  void Covered(int32_t from, int32_t to, Fn&& fn) {
    const int32_t lo = from > left_ ? from : left_, hi = to < right_ ? to : right_;
    if (lo >= hi) return;
    if (whole_) {
      fn(lo, hi);
      return;
    }
    while (run_ != end_ && run_->end + shift_ <= lo) ++run_;
    for (const Run* run = run_; run != end_; ++run) {
      const int32_t begin = run->begin + shift_, stop = run->end + shift_;
      if (begin >= hi) break;
      fn(begin > lo ? begin : lo, stop < hi ? stop : hi);
    }
  }

  // The spans of the same columns that the cover leaves open.
  template <class Fn>
  void Open(int32_t from, int32_t to, Fn&& fn) {
    int32_t x = from;
    Covered(from, to, [&](int32_t b, int32_t e) {
      if (x < b) fn(x, b);
      x = e;
    });
    if (x < to) fn(x, to);
  }

 private:
  int32_t left_ = 0, right_ = 0, shift_ = 0;
  bool whole_ = false;
  const Run* run_ = nullptr;
  const Run* end_ = nullptr;
};

}  // namespace graph64_detail
