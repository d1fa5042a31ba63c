// Internal: turns a toolkit bitmap into an image the window system can draw,
// reusing one image buffer while the bitmap keeps its size.
#pragma once

#include <QImage>

#include "platform/toolkit/Bitmap.h"

namespace toolkit {

class Presenter {
 public:
  // The bitmap's pixels as 32-bit RGB, rows top-down. Valid until the next call.
  const QImage& Convert(const TBitmap& bitmap);

 private:
  QImage image_;
};

}  // namespace toolkit
