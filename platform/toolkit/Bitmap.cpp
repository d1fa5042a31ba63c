#include "platform/toolkit/Bitmap.h"

HPALETTE CreatePalette(const TLogPalette& record) {
  if (record.palVersion != 0x300 || record.palNumEntries == 0 || record.palNumEntries > 256) return {};
  auto entries = std::make_shared<std::array<TPaletteEntry, 256>>();
  entries->fill(TPaletteEntry{0, 0, 0, 0});
  for (int i = 0; i < record.palNumEntries; ++i) (*entries)[i] = record.palPalEntry[i];
  return entries;
}

int TBitmap::BytesPerPixel() const {
  switch (format_) {
    case TPixelFormat::pf8bit: return 1;
    case TPixelFormat::pf15bit:
    case TPixelFormat::pf16bit: return 2;
    case TPixelFormat::pf32bit:
    case TPixelFormat::pfDevice: return 4;
  }
  return 4;
}

int TBitmap::Stride() const { return (width_ * BytesPerPixel() + 3) & ~3; }

void TBitmap::SetWidth(int width) {
  if (width < 0) width = 0;
  if (width == width_) return;
  width_ = width;
  Reallocate();
}

void TBitmap::SetHeight(int height) {
  if (height < 0) height = 0;
  if (height == height_) return;
  height_ = height;
  Reallocate();
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == format_) return;
  format_ = format;
  Reallocate();
}

void TBitmap::Reallocate() {
  std::vector<uint8_t> fresh(static_cast<size_t>(Stride()) * static_cast<size_t>(height_), 0);
  pixels_.swap(fresh);
  ++generation_;
}

uint8_t* TBitmap::ScanLine(int y) {
  if (y < 0 || y >= height_ || pixels_.empty()) return nullptr;
  return pixels_.data() + static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(Stride());
}

const uint8_t* TBitmap::ScanLine(int y) const { return const_cast<TBitmap*>(this)->ScanLine(y); }
