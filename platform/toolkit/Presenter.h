// Internal: turns a toolkit bitmap into the 32-bit pixels the window system shows,
// converting only what changed since the bitmap was last handed over.
#pragma once

#include <QImage>
#include <QRegion>
#include <cstdint>
#include <vector>

#include "platform/toolkit/Bitmap.h"
#include "platform/toolkit/FrameChanges.h"

namespace toolkit {

class Presenter {
 public:
  // The part of the window (the bitmap placed at x, y) whose pixels differ from the
  // frame last handed over there, in window coordinates; the whole bitmap when the
  // window's content is not known. Remembers the bitmap's pixels as handed over.
  // Compares only the blocks the bitmap's change hint marks when the hint counts
  // from the state the remembered pixels were taken in.
  QRegion Changes(const TBitmap& bitmap, int x, int y);
  // The window's content is no longer what was handed over (it was painted some
  // other way): the next Changes reports the whole bitmap.
  void Forget() { memory_.Forget(); }

  // Converts the bitmap's pixels inside region (window coordinates, bitmap at x, y)
  // straight into target, a 32-bit image of the window. False, with nothing
  // written, when target is not such an image.
  static bool ConvertInto(const TBitmap& bitmap, int x, int y, const QRegion& region, QImage& target);

  // The bitmap's pixels as 32-bit RGB, rows top-down. Valid until the next call.
  const QImage& Convert(const TBitmap& bitmap);

 private:
  QImage image_;
  FrameMemory memory_;
};

}  // namespace toolkit
