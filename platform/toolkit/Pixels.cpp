#include "platform/toolkit/Pixels.h"


#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::uint32_t Widen5(std::uint32_t v) { return v << 3 | v >> 2; }
constexpr std::uint32_t Widen6(std::uint32_t v) { return v << 2 | v >> 4; }

std::uint16_t Load16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

}  // namespace

namespace {

// A 16-bit pixel widens bit by bit: every output bit copies exactly one input bit. So
// the colour of a pixel is the OR of what its low byte and its high byte give alone,
// and two tables of 256 entries convert any pixel with two look-ups.
struct ByteTables {
  std::uint32_t low[256];
  std::uint32_t high[256];
};

template <class Widen>
ByteTables MakeTables(Widen widen) {
  ByteTables t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    t.low[i] = widen(i);
    t.high[i] = widen(i << 8);
  }
  return t;
}

std::uint32_t Xrgb555(std::uint32_t p) {
  return 0xFF000000u | Widen5(p >> 10 & 31) << 16 | Widen5(p >> 5 & 31) << 8 | Widen5(p & 31);
}

std::uint32_t Xrgb565(std::uint32_t p) {
  return 0xFF000000u | Widen5(p >> 11 & 31) << 16 | Widen6(p >> 5 & 63) << 8 | Widen5(p & 31);
}

void Convert16(const std::uint8_t* row, int width, const ByteTables& t, std::uint32_t* out) {
  for (int x = 0; x < width; ++x) out[x] = t.low[row[2 * x]] | t.high[row[2 * x + 1]];
}

}  // namespace

void Row555ToXrgbPortable(const std::uint8_t* In, int N, std::uint32_t* Out) {
  for (int x = 0; x < N; ++x) Out[x] = Xrgb555(Load16(In + 2 * x));
}

#if defined(__SSE2__)
// Eight pixels at a time: each channel widened in 16-bit lanes, then blue with
// green and red with the opaque alpha interleaved into 32-bit pixels. Widening is
// a multiply: v << 3 | v >> 2 is v * 33 >> 2 (the two parts share no bit), and a
// channel left in place at bit k is widened by the high half of its product with
// 33 << (14 - k), with no shift to take it out first.
void Row555ToXrgbSse2(const std::uint8_t* In, int N, std::uint32_t* Out) {
  const __m128i five = _mm_set1_epi16(31);
  const __m128i greenBits = _mm_set1_epi16(31 << 5), redBits = _mm_set1_epi16(31 << 10);
  const __m128i times33 = _mm_set1_epi16(33), greenScale = _mm_set1_epi16(33 << 9), redScale = _mm_set1_epi16(33 << 4);
  const __m128i alpha = _mm_set1_epi16(static_cast<short>(0xFF00));
  if (N < 8) {
    Row555ToXrgbPortable(In, N, Out);
    return;
  }
  // A row that is no multiple of eight ends with a step over its last eight pixels,
  // converting some of them twice: a changed band is often a few pixels wide.
  for (int x = 0;; x += 8) {
    if (x + 8 > N) x = N - 8;
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(In + 2 * x));
    const __m128i r8 = _mm_mulhi_epu16(_mm_and_si128(p, redBits), redScale);
    const __m128i g8 = _mm_mulhi_epu16(_mm_and_si128(p, greenBits), greenScale);
    const __m128i b8 = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(p, five), times33), 2);
    const __m128i low = _mm_or_si128(_mm_slli_epi16(g8, 8), b8);  // green, blue
    const __m128i high = _mm_or_si128(alpha, r8);                  // alpha, red
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + x), _mm_unpacklo_epi16(low, high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + x + 4), _mm_unpackhi_epi16(low, high));
    if (x + 8 == N) return;
  }
}
#endif

void Row555ToXrgb(const std::uint8_t* In, int N, std::uint32_t* Out) {
#if defined(__SSE2__)
  Row555ToXrgbSse2(In, N, Out);
#else
  Row555ToXrgbPortable(In, N, Out);
#endif
}

void RowToXrgb(const TBitmap& Bitmap, int Y, std::uint32_t* Out) {
  static const ByteTables tables565 = MakeTables(Xrgb565);
  const std::uint8_t* row = Bitmap.ScanLine(Y);
  const int width = Bitmap.Width();
  if (!row) return;
  switch (Bitmap.PixelFormat()) {
    case TPixelFormat::pf15bit:
      Row555ToXrgb(row, width, Out);
      break;
    case TPixelFormat::pf16bit:
      Convert16(row, width, tables565, Out);
      break;
    case TPixelFormat::pf8bit: {
      std::uint32_t colours[256];
      const HPALETTE& palette = Bitmap.Palette();
      for (std::uint32_t i = 0; i < 256; ++i) {
        const TPaletteEntry e = palette ? (*palette)[i] : TPaletteEntry{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0};
        colours[i] = 0xFF000000u | std::uint32_t(e.peRed) << 16 | std::uint32_t(e.peGreen) << 8 | e.peBlue;
      }
      for (int x = 0; x < width; ++x) Out[x] = colours[row[x]];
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
    case TPixelFormat::pf15bit:
      rgb = Xrgb555(Load16(row + 2 * X));
      break;
    case TPixelFormat::pf16bit:
      rgb = Xrgb565(Load16(row + 2 * X));
      break;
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
