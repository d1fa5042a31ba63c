// Internal: the rows of a frame that changed, joined into the rectangles a window system is
// handed, and the marked stretches of a drawer's change hint. Plain C++, for every backend.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/toolkit/Bitmap.h"

namespace toolkit {

// Whether a hint's marks can be read for a bitmap of width x height pixels: made for those
// pixels, with blocks and rows that cover them.
inline bool HintFits(const TChangeHint& hint, int width, int height) {
  return hint.Marks && hint.To != 0 && hint.Width == width && hint.Height == height && hint.BlockShift >= 0 &&
         hint.BlockShift < 16 && hint.WordsPerRow > 0 && static_cast<long>(hint.WordsPerRow) * 64 << hint.BlockShift >= width;
}

// Calls fn(x0, x1) for each stretch of neighbouring blocks the hint marks in row y, as pixel
// columns x0 to x1 - 1 of a row n pixels wide, left to right.
template <class Fn>
void ForMarkedStretches(const TChangeHint& hint, int y, int n, Fn&& fn) {
  const std::uint64_t* words = hint.Marks + static_cast<std::size_t>(y) * static_cast<std::size_t>(hint.WordsPerRow);
  for (int k = 0; k < hint.WordsPerRow; ++k) {
    const long base = static_cast<long>(k) << 6;
    // Marks past the row's last block (a hint is the drawer's word) name no pixels.
    ForRunsOfMarks(words[k], [&](int first, int end) {
      const long x0 = (base + first) << hint.BlockShift;
      if (x0 < n) fn(static_cast<int>(x0), static_cast<int>(std::min<long>((base + end) << hint.BlockShift, n)));
    });
  }
}

// Consecutive changed rows make one band as wide as their changes together, as long as that
// sends fewer pixels than a band of its own for the next row would, counting what each band
// costs besides its pixels: a frame changes in small scattered places, and a band over all of
// them converts and sends mostly pixels that did not change. Rows come top to bottom; output(left,
// top, width, height) receives each band.
template <class Emit>
class BandJoiner {
 public:
  explicit BandJoiner(Emit output) : output_(std::move(output)) {}

  // Row `row` changed in columns left to right - 1.
  void Changed(int row, int left, int right) {
    if (top_ >= 0) {
      const int joinedLeft = std::min(left, left_), joinedRight = std::max(right, right_);
      const long joined = static_cast<long>(joinedRight - joinedLeft) * (row - top_ + 1);
      const long apart = static_cast<long>(right_ - left_) * (row - top_) + (right - left) + kBandCost;
      if (joined <= apart) {
        left_ = joinedLeft, right_ = joinedRight;
        return;
      }
      Close(row);
    }
    top_ = row, left_ = left, right_ = right;
  }
  // Row `row` did not change: the band above ends there.
  void Unchanged(int row) { Close(row); }
  // The rows ended at `end`.
  void Finish(int end) { Close(end); }

 private:
  static constexpr long kBandCost = 64;
  void Close(int end) {
    if (top_ >= 0) output_(left_, top_, right_ - left_, end - top_);
    top_ = -1;
  }

  Emit output_;
  int top_ = -1, left_ = 0, right_ = 0;
};

}  // namespace toolkit
