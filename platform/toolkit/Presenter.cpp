/*
 * Finds which part of a window a new bitmap changes and turns bitmap pixels into 32-bit ones.
 * Changes gives the differences as a region, ConvertInto writes the pixels of a region directly
 * into an image of the window, and Convert fills an image kept in the object with the whole
 * bitmap.
 */
#include "platform/toolkit/Presenter.h"

#include <QRect>
#include <algorithm>
#include <cstring>

#include "platform/toolkit/Pixels.h"

namespace toolkit {

QRegion Presenter::Changes(const TBitmap& bitmap, int x, int y) {
  QRegion changed;
  for (const TRect& r : memory_.Changes(bitmap, x, y)) changed += QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  return changed;
}

bool Presenter::ConvertInto(const TBitmap& bitmap, int x, int y, const QRegion& region, QImage& target) {
  if (target.depth() != 32 || target.devicePixelRatio() != 1.0) return false;
  if (target.format() != QImage::Format_RGB32 && target.format() != QImage::Format_ARGB32 &&
      target.format() != QImage::Format_ARGB32_Premultiplied)
    return false;
  constexpr int kWidest = 1024;
  // Formats other than pf15bit pass through the fixed row buffer below, a whole row at a time, so
  // a wider bitmap is refused before anything is written.
  if (bitmap.PixelFormat() != TPixelFormat::pf15bit && bitmap.Width() > kWidest) return false;
  const QRect area = QRect(x, y, bitmap.Width(), bitmap.Height()) & target.rect();
  std::uint32_t widened[kWidest];
  for (const QRect& part : region) {
    const QRect r = part & area;
    if (r.isEmpty()) continue;
    for (int row = r.top(); row <= r.bottom(); ++row) {
      const std::uint8_t* from = bitmap.ScanLine(row - y);
      auto* to = reinterpret_cast<std::uint32_t*>(target.scanLine(row)) + r.left();
      if (bitmap.PixelFormat() == TPixelFormat::pf15bit) {
        // A 15-bit pixel takes two bytes: with the bitmap at x = 10 and a part starting at 14,
        // reading begins 8 bytes into the row.
        Row555ToXrgb(from + 2 * (r.left() - x), r.width(), to);
      } else {
        RowToXrgb(bitmap, row - y, widened);
        std::memcpy(to, widened + (r.left() - x), static_cast<std::size_t>(r.width()) * 4);
      }
    }
  }
  return true;
}

const QImage& Presenter::Convert(const TBitmap& bitmap) {
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  if (image_.width() != width || image_.height() != height) image_ = QImage(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) RowToXrgb(bitmap, y, reinterpret_cast<std::uint32_t*>(image_.scanLine(y)));
  return image_;
}

}  // namespace toolkit
