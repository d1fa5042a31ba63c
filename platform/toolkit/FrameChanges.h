// Internal: which parts of a 15-bit frame differ from the frame last handed over to a window, so that a
// backend converts and sends only those. Plain C++, for every backend that compares frames.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/toolkit/Bitmap.h"
#include "platform/toolkit/Mask.h"

namespace toolkit {

class FrameMemory {
 public:
  // The part of the window (the bitmap placed at x, y) whose pixels differ from the frame last handed over
  // there, as rectangles in window coordinates; the whole bitmap when the window's content is not known.
  // Remembers the bitmap's pixels as handed over. Compares only the blocks the bitmap's change hint marks
  // when the hint counts from the state the remembered pixels were taken in.
  std::vector<TRect> Changes(const TBitmap& bitmap, int x, int y) {
    std::vector<TRect> changed;
    Changes(bitmap, x, y, changed);
    return changed;
  }
  // The same into `changed`, whose room is kept from frame to frame.
  void Changes(const TBitmap& bitmap, int x, int y, std::vector<TRect>& changed);
  // The window's content is no longer what was handed over (it was painted some other way): the next
  // Changes reports the whole bitmap.
  void Forget() { known_ = false; }

 private:
  // The 15-bit frame as last handed over, and where and from which bitmap.
  std::vector<std::uint8_t> shown_;
  const TBitmap* shownBitmap_ = nullptr;
  std::uint64_t shownGeneration_ = 0;
  int shownX_ = 0, shownY_ = 0, shownWidth_ = 0, shownHeight_ = 0, shownStride_ = 0;
  bool known_ = false;
  // The drawer's state the copy was taken in (TChangeHint::To), 0 when not told.
  std::uint64_t shownState_ = 0;
};

// Cuts the disjoint rectangles down to their parts inside `bounds` and outside every one of `holes`, in place;
// the parts stay disjoint. Without allocating once `rects` has had the room.
void CutRects(std::vector<TRect>& rects, const TRect& bounds, const std::vector<TRect>& holes);

}  // namespace toolkit
