// What the image loaders share, and the two whole-surface transforms they use.
#include <algorithm>
#include <cstring>

#include "graph64/ImageLoad.h"
#include "graph64/PixelConvert.h"

namespace graph64 {

void RefuseScreen(TBitmap64& surface) {
  // The cast looks at the object's real type, so a screen passed as a plain TBitmap64 is caught
  // too.
  if (dynamic_cast<TScreen64*>(&surface) != nullptr) throw Exception("You can't load images into TScreen64!!!");
}

void PrepareBlock(TBitmap64& surface, int32_t width, int32_t height) {
  if (surface.SharedBits) {
    // The foreign block stays with its owner, untouched.
    surface.Bits = nullptr;
    // Zeroed along with Bits, so the old dimensions don't describe a block the surface no longer
    // has.
    surface.Width = surface.Height = surface.Pitch = 0;
    surface.SharedBits = false;
  }
  surface.SetSize(width, height);
  // The same size keeps the block, whose pixels are about to be replaced.
  surface.MarkChanged();
  surface.Pitch = surface.BytesPerPixel * surface.Width;
}

void AdoptPicture(TBitmap64& surface, int32_t width, int32_t height, const uint8_t* pixels, int sourceDepth) {
  PrepareBlock(surface, width, height);
  // Counted from the surface's own size after PrepareBlock, and in size_t so the product of a
  // large picture isn't limited to 32 bits. One count covers all rows because Pitch was just set
  // without padding.
  const size_t count = static_cast<size_t>(surface.Width) * static_cast<size_t>(surface.Height);
  if (count == 0 || surface.Bits == nullptr) return;
  if (!ConvertPixels(pixels, surface.Bits, count, sourceDepth, surface.BitsPerPixel))
    std::memset(surface.Bits, 0, count * static_cast<size_t>(surface.BytesPerPixel));
}

}  // namespace graph64

void TBitmap64::FlipVertical() {
  if (Width <= 0 || Height <= 0 || BytesPerPixel <= 0) return;
  const size_t rowBytes = static_cast<size_t>(Width) * static_cast<size_t>(BytesPerPixel);
  // Rows are exchanged in pairs from the outside in: height 4 takes i = 0 and 1; height 5 also
  // reaches i = 2, the middle row, which pairs with itself and is skipped because swap_ranges
  // needs ranges that don't overlap.
  for (int32_t i = 0; i <= (Height - 1) / 2; ++i) {
    uint8_t* top = RowAddress(i);
    uint8_t* bottom = RowAddress(Height - 1 - i);
    if (top != bottom) std::swap_ranges(top, top + rowBytes, bottom);
  }
}

namespace {
inline uint32_t Swap15(uint32_t p) { return (p >> 10) | (((p >> 5) & 31) << 5) | ((p & 31) << 10); }
// Green keeps its six bits in place while the outer fields trade ends: 0xF800 becomes 0x001F.
inline uint32_t Swap16(uint32_t p) { return ((p >> 11) & 31) | (((p >> 5) & 63) << 5) | ((p & 31) << 11); }
// The top byte is dropped: 0xFF102030 becomes 0x00302010.
inline uint32_t Swap32(uint32_t p) { return ((p >> 16) & 255) | (((p >> 8) & 255) << 8) | ((p & 255) << 16); }

template <uint32_t (*Swap)(uint32_t)>
void SwapRows16(TBitmap64& s) {
  for (int32_t y = 0; y < s.Height; ++y) {
    uint8_t* p = s.RowAddress(y);
    for (int32_t x = 0; x < s.Width; ++x, p += 2) {
      uint16_t v;
      // Going through a local reads the pixel without relying on the alignment of the byte block.
      std::memcpy(&v, p, 2);
      v = static_cast<uint16_t>(Swap(v));
      std::memcpy(p, &v, 2);
    }
  }
}
}  // namespace

void TBitmap64::SwapRedBlue() {
  if (Width <= 0 || Height <= 0) return;
  switch (BitsPerPixel) {
    case 15: SwapRows16<Swap15>(*this); break;
    case 16: SwapRows16<Swap16>(*this); break;
    case 32:
      for (int32_t y = 0; y < Height; ++y) {
        uint8_t* p = RowAddress(y);
        for (int32_t x = 0; x < Width; ++x, p += 4) {
          uint32_t v;
          std::memcpy(&v, p, 4);
          v = Swap32(v);
          std::memcpy(p, &v, 4);
        }
      }
      break;
    default: break;
  }
}
