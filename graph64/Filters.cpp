// Whole-surface filters that rewrite a surface in place: mirror, blur, soften, smear.
// Rows are fetched once each through RowAddress, so a screen surface whose rows
// are padded is filtered along its real rows.
#include <cstdint>
#include <cstring>

#include "graph64/graph64.h"

namespace {

inline uint16_t Load16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void Store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

template <int Bytes>
void ReverseRow(uint8_t* row, int32_t width) {
  uint8_t* left = row;
  uint8_t* right = row + static_cast<ptrdiff_t>(width - 1) * Bytes;
  uint8_t t[Bytes];
  for (int32_t i = (width - 1) / 2 + 1; i > 0; --i) {
    std::memcpy(t, left, Bytes);
    std::memcpy(left, right, Bytes);
    std::memcpy(right, t, Bytes);
    left += Bytes;
    right -= Bytes;
  }
}

}  // namespace

void TBitmap64::MirrorHorizontal() {
  if (Width <= 0) return;
  for (int32_t y = 0; y < Height; ++y) {
    switch (BitsPerPixel) {
      case 15:
      case 16: ReverseRow<2>(RowAddress(y), Width); break;
      case 32: ReverseRow<4>(RowAddress(y), Width); break;
      default: return;
    }
  }
}

void TBitmap64::Blur() {
  // Memory order runs from the bottom row upwards; memory row r is picture row
  // Height − 1 − r and the row after it in memory is the one above on screen.
  if (BitsPerPixel != 15 && BitsPerPixel != 16) return;
  if (Height < 2 || Width <= 0) return;
  const uint16_t m = static_cast<uint16_t>(HalfMask(BitsPerPixel));
  auto half = [m](uint16_t v) { return static_cast<uint16_t>((v >> 1) & m); };
  // The block's first pixel has no left neighbour; it takes its own old value.
  uint16_t left = Load16(RowAddress(Height - 1));
  for (int32_t y = Height - 1; y >= 1; --y) {
    uint8_t* row = RowAddress(y);
    const uint8_t* above = RowAddress(y - 1);
    for (int32_t x = 0; x < Width; ++x) {
      uint8_t* p = row + 2 * static_cast<ptrdiff_t>(x);
      // The last pixel of a row runs on into the first pixel of the row above.
      const uint16_t right = x + 1 < Width ? Load16(p + 2) : Load16(above);
      uint16_t v = static_cast<uint16_t>(half(Load16(p)) + half(right));
      v = static_cast<uint16_t>(half(v) + half(left));
      v = static_cast<uint16_t>(half(v) + half(Load16(above + 2 * static_cast<ptrdiff_t>(x))));
      Store16(p, v);
      left = v;
    }
  }
}

void TBitmap64::Soften() {
  if (BitsPerPixel != 16) return;
  for (int32_t y = 1; y < Height; ++y) {
    for (int32_t x = 1; x < Width; ++x) {
      const uint32_t samples[4] = {GetPixel(x, y), GetPixel(x - 1, y), GetPixel(x + 1, y), GetPixel(x, y - 1)};
      uint32_t red = 0, green = 0, blue = 0;
      for (uint32_t s : samples) {
        red += (s >> 11) & 31;
        green += (s >> 5) & 63;
        blue += s & 31;
      }
      PutPixel(x, y, ((red / 4) << 11) | ((green / 4) << 5) | (blue / 4));
    }
  }
}

void TBitmap64::Smear() {
  if (BytesPerPixel != 2 || (BitsPerPixel != 15 && BitsPerPixel != 16)) return;
  if (Width < 3 || Height < 2) return;
  const uint16_t m = static_cast<uint16_t>(HalfMask(BitsPerPixel));
  auto half = [m](uint16_t v) { return static_cast<uint16_t>((v >> 1) & m); };
  for (int32_t y = 1; y < Height; ++y) {
    uint8_t* upper = RowAddress(y - 1);
    const uint8_t* lower = RowAddress(y);
    for (int32_t x = 0; x <= Width - 3; ++x) {
      uint8_t* p = upper + 2 * static_cast<ptrdiff_t>(x);
      const uint16_t a = half(Load16(p + 2));
      const uint16_t b = half(Load16(p + 4));
      const uint16_t t = static_cast<uint16_t>(half(Load16(lower + 2 * static_cast<ptrdiff_t>(x) + 2)) + a);
      Store16(p, static_cast<uint16_t>(half(t) + b));
    }
  }
}
