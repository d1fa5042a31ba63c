#include "platform/toolkit/Presenter.h"

#include "platform/toolkit/Pixels.h"

namespace toolkit {

const QImage& Presenter::Convert(const TBitmap& bitmap) {
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  if (image_.width() != width || image_.height() != height) image_ = QImage(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) RowToXrgb(bitmap, y, reinterpret_cast<std::uint32_t*>(image_.scanLine(y)));
  return image_;
}

}  // namespace toolkit
