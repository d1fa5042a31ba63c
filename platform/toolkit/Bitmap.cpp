/*
 * Makes palette handles and manages a bitmap's pixel memory. Each setter raises a negative size to
 * zero and reaches Reallocate only for a real change, so setting the current value again keeps the
 * picture. Stride and ScanLine work from the same padded row size that the memory was allocated
 * with.
 */
#include "platform/toolkit/Bitmap.h"

#include <cstdint>
#include <new>

HPALETTE CreatePalette(const TLogPalette& record) {
  if (record.palVersion != 0x300 || record.palNumEntries == 0 || record.palNumEntries > 256) return {};
  auto entries = std::make_shared<std::array<TPaletteEntry, 256>>();
  // Entries past palNumEntries stay zero, so a reader may index the handle with any 8-bit value.
  entries->fill(TPaletteEntry{0, 0, 0, 0});
  for (int i = 0; i < record.palNumEntries; ++i) (*entries)[i] = record.palPalEntry[i];
  return entries;
}

namespace {
int BytesFor(TPixelFormat format) {
  switch (format) {
    case TPixelFormat::pf8bit: return 1;
    case TPixelFormat::pf15bit:
    case TPixelFormat::pf16bit: return 2;
    case TPixelFormat::pf32bit:
    case TPixelFormat::pfDevice: return 4;
  }
  return 4;
}

// Row size padded to 4 bytes, or -1 when it would not fit an int.
int64_t PaddedStride(int width, TPixelFormat format) {
  // Adding 3 and clearing the low two bits rounds up: 3 pixels of 2 bytes give 6, then 9, then 8.
  const int64_t stride = (static_cast<int64_t>(width) * BytesFor(format) + 3) & ~int64_t{3};
  return stride > INT32_MAX ? -1 : stride;
}
}  // namespace

int TBitmap::BytesPerPixel() const { return BytesFor(format_); }

int TBitmap::Stride() const { return static_cast<int>(PaddedStride(width_, format_)); }

void TBitmap::SetWidth(int width) {
  if (width < 0) width = 0;
  if (width != width_) Reallocate(width, height_, format_);
}

void TBitmap::SetHeight(int height) {
  if (height < 0) height = 0;
  if (height != height_) Reallocate(width_, height, format_);
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format != format_) Reallocate(width_, height_, format);
}

// The new layout is taken only once its memory exists, so a failed resize
// leaves the bitmap as it was.
void TBitmap::Reallocate(int width, int height, TPixelFormat format) {
  const int64_t stride = PaddedStride(width, format);
  if (stride < 0) throw std::bad_alloc();
  std::vector<uint8_t> fresh(static_cast<size_t>(stride) * static_cast<size_t>(height), 0);
  // The old pixels leave with fresh and are freed on return, so pointers taken earlier from Bits
  // or ScanLine are dead.
  pixels_.swap(fresh);
  width_ = width;
  height_ = height;
  format_ = format;
  ++generation_;
}

uint8_t* TBitmap::ScanLine(int y) {
  if (y < 0 || y >= height_ || pixels_.empty()) return nullptr;
  // Counts from the bottom: with height 3, y = 0 lies two strides in.
  return pixels_.data() + static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(Stride());
}

const uint8_t* TBitmap::ScanLine(int y) const { return const_cast<TBitmap*>(this)->ScanLine(y); }
