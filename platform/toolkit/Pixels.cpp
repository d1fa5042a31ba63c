#include "platform/toolkit/Pixels.h"


namespace {

constexpr std::uint32_t Widen5(std::uint32_t v) { return v << 3 | v >> 2; }
constexpr std::uint32_t Widen6(std::uint32_t v) { return v << 2 | v >> 4; }

std::uint16_t Load16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

}  // namespace

void RowToXrgb(const TBitmap& Bitmap, int Y, std::uint32_t* Out) {
  const std::uint8_t* row = Bitmap.ScanLine(Y);
  const int width = Bitmap.Width();
  if (!row) return;
  switch (Bitmap.PixelFormat()) {
    case TPixelFormat::pf15bit:
      for (int x = 0; x < width; ++x) {
        std::uint32_t p = Load16(row + 2 * x);
        Out[x] = 0xFF000000u | Widen5(p >> 10 & 31) << 16 | Widen5(p >> 5 & 31) << 8 | Widen5(p & 31);
      }
      break;
    case TPixelFormat::pf16bit:
      for (int x = 0; x < width; ++x) {
        std::uint32_t p = Load16(row + 2 * x);
        Out[x] = 0xFF000000u | Widen5(p >> 11 & 31) << 16 | Widen6(p >> 5 & 63) << 8 | Widen5(p & 31);
      }
      break;
    case TPixelFormat::pf8bit: {
      const HPALETTE& palette = Bitmap.Palette();
      for (int x = 0; x < width; ++x) {
        std::uint32_t i = row[x];
        if (palette) {
          const TPaletteEntry& e = (*palette)[i];
          Out[x] = 0xFF000000u | std::uint32_t(e.peRed) << 16 | std::uint32_t(e.peGreen) << 8 | e.peBlue;
        } else {
          Out[x] = 0xFF000000u | i << 16 | i << 8 | i;
        }
      }
      break;
    }
    case TPixelFormat::pf32bit:
    case TPixelFormat::pfDevice:
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = row + 4 * x;  // blue, green, red, unused
        Out[x] = 0xFF000000u | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
      }
      break;
  }
}

TColor PixelColor(const TBitmap& Bitmap, int X, int Y) {
  const std::uint8_t* row = Bitmap.ScanLine(Y);
  if (!row || X < 0 || X >= Bitmap.Width()) return clBlack;
  std::uint32_t rgb = 0;
  switch (Bitmap.PixelFormat()) {
    case TPixelFormat::pf15bit: {
      std::uint32_t p = Load16(row + 2 * X);
      rgb = Widen5(p >> 10 & 31) << 16 | Widen5(p >> 5 & 31) << 8 | Widen5(p & 31);
      break;
    }
    case TPixelFormat::pf16bit: {
      std::uint32_t p = Load16(row + 2 * X);
      rgb = Widen5(p >> 11 & 31) << 16 | Widen6(p >> 5 & 63) << 8 | Widen5(p & 31);
      break;
    }
    case TPixelFormat::pf8bit: {
      std::uint32_t i = row[X];
      if (const HPALETTE& palette = Bitmap.Palette()) {
        const TPaletteEntry& e = (*palette)[i];
        return RGB(e.peRed, e.peGreen, e.peBlue);
      }
      rgb = i << 16 | i << 8 | i;
      break;
    }
    case TPixelFormat::pf32bit:
    case TPixelFormat::pfDevice: {
      const std::uint8_t* p = row + 4 * X;
      return RGB(p[2], p[1], p[0]);
    }
  }
  return RGB(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb));
}
