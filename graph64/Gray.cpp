// Grey copies of a source surface: plain, or raised by a brightness and kept
// to chosen channels. Only red and green make the grey value.
#include <algorithm>
#include <cstring>

#include "graph64/PlacedBlit.h"
#include "graph64/graph64.h"

namespace {

using graph64_detail::PlacedArea;

// The grey copies let a source that ends exactly on the left or top edge
// through (it clips to nothing), and draw nothing narrower than 2 columns.
bool ClipGray(const TBitmap64& d, const TBitmap64& s, int32_t X, int32_t Y, PlacedArea& a) {
  if (!graph64_detail::PlaceSource(d, s, X, Y, graph64_detail::EdgeContact::Counts, a)) return false;
  return a.width >= 2 && a.height >= 1;
}

// 0..31 from a 2-byte pixel: red unmasked, plus the top five green bits.
inline uint32_t Gray16(uint32_t p, uint32_t redShift, uint32_t greenShift) {
  return ((4 * (p >> redShift) + 4 * ((p >> greenShift) & 31)) & 255) >> 3;
}

// 0..255 from a 4-byte pixel; blue adds at most 1.
inline uint32_t Gray32(uint32_t p) { return ((p >> 16) & 255) / 2 + ((p >> 8) & 255) / 2 + (p & 255) / 128; }

// Walks the clipped area, w - 1 pixels per row (the last column is left as it
// was), and stores shade(pixel) for every pixel the key lets through.
template <typename Shade>
void WalkGray(TBitmap64& d, TBitmap64& s, const PlacedArea& a, Shade shade) {
  const int32_t count = a.width - 1;
  if (d.BytesPerPixel == 2) {
    const uint32_t key = s.TransparentColor & 0xFFFF;
    for (int32_t i = 0; i < a.height; ++i) {
      const uint8_t* src = s.PixelAddress(a.sourceX, a.sourceY + i);
      uint8_t* dst = d.PixelAddress(a.destX, a.destY + i);
      if (src == nullptr || dst == nullptr) return;
      for (int32_t k = 0; k < count; ++k, src += 2, dst += 2) {
        uint16_t p;
        std::memcpy(&p, src, 2);
        if (s.Transparent && p == key) continue;
        const uint16_t v = static_cast<uint16_t>(shade(p));
        std::memcpy(dst, &v, 2);
      }
    }
  } else if (d.BytesPerPixel == 4) {
    const uint32_t key = s.TransparentColor;
    for (int32_t i = 0; i < a.height; ++i) {
      const uint8_t* src = s.PixelAddress(a.sourceX, a.sourceY + i);
      uint8_t* dst = d.PixelAddress(a.destX, a.destY + i);
      if (src == nullptr || dst == nullptr) return;
      for (int32_t k = 0; k < count; ++k, src += 4, dst += 4) {
        uint32_t p;
        std::memcpy(&p, src, 4);
        if (s.Transparent && p == key) continue;
        const uint32_t v = shade(p);
        std::memcpy(dst, &v, 4);
      }
    }
  }
}

// Packs a grey value into every channel. 2-byte destinations take their
// layout from RedShift: green sits 5 bits below red, so 16 bits get 2 x grey
// in their 6-bit green field. Returns false for a 2-byte depth without channels.
bool GrayPacking(const TBitmap64& d, uint32_t& redShift, uint32_t& greenShift) {
  if (d.BytesPerPixel != 2) return true;
  if (d.RedShift < 5) return false;
  redShift = d.RedShift;
  greenShift = d.RedShift - 5u;
  return true;
}

inline uint32_t Pack16(uint32_t g, uint32_t redShift, uint32_t greenShift) {
  return (g << redShift) | (g << greenShift) | g;
}
inline uint32_t Pack32(uint32_t g) { return (g << 16) | (g << 8) | g; }

uint32_t TintMask(uint16_t depth, int32_t red, int32_t green, int32_t blue) {
  // Flags multiply their field masks; reckoned unsigned so any flag value is defined.
  const auto r = static_cast<uint32_t>(red), g = static_cast<uint32_t>(green), b = static_cast<uint32_t>(blue);
  switch (depth) {
    case 15: return r * 0x7C00u + g * 0x03E0u + b * 0x001Fu;
    case 16: return r * 0xF800u + g * 0x07E0u + b * 0x001Fu;
    case 32: return r * 0xFF0000u + g * 0xFF00u + b * 0xFFu;
    default: return 0;
  }
}

}  // namespace

void TBitmap64::DrawGray(int32_t X, int32_t Y, TBitmap64& Source) {
  PlacedArea a;
  if (!ClipGray(*this, Source, X, Y, a)) return;
  if (Source.BitsPerPixel != BitsPerPixel) throw Exception("Sorry, can't ....");
  uint32_t redShift = 0, greenShift = 0;
  if (!GrayPacking(*this, redShift, greenShift)) return;
  const uint32_t srcRed = Source.RedShift;
  const uint32_t srcGreen = Source.BitsPerPixel == 16 ? 6 : 5;
  if (BytesPerPixel == 2)
    WalkGray(*this, Source, a,
             [=](uint32_t p) { return Pack16(Gray16(p, srcRed, srcGreen), redShift, greenShift); });
  else
    WalkGray(*this, Source, a, [](uint32_t p) { return Pack32(Gray32(p)); });
}

void TBitmap64::DrawGrayTint(int32_t X, int32_t Y, TBitmap64& Source, int32_t RedFlag, int32_t GreenFlag,
                             int32_t BlueFlag, uint8_t Brightness) {
  PlacedArea a;
  if (!ClipGray(*this, Source, X, Y, a)) return;
  const uint32_t mask = TintMask(BitsPerPixel, RedFlag, GreenFlag, BlueFlag);
  if (Source.BitsPerPixel != BitsPerPixel) throw Exception("Sorry, can't ....");
  uint32_t redShift = 0, greenShift = 0;
  if (!GrayPacking(*this, redShift, greenShift)) return;
  const uint32_t srcRed = Source.RedShift;
  const uint32_t srcGreen = Source.BitsPerPixel == 16 ? 6 : 5;
  if (BytesPerPixel == 2)
    WalkGray(*this, Source, a, [=](uint32_t p) {
      const uint32_t g = std::min<uint32_t>(Gray16(p, srcRed, srcGreen) + Brightness, 31);
      return Pack16(g, redShift, greenShift) & mask;
    });
  else
    WalkGray(*this, Source, a, [=](uint32_t p) {
      const uint32_t g = std::min<uint32_t>(Gray32(p) + Brightness, 255);
      return Pack32(g) & mask;
    });
}
