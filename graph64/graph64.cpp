// Construction, sizing, row and pixel addressing, and colour packing of surfaces.
#include "graph64/graph64.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "graph64/KeyRuns.h"
#include "graph64/Touches.h"
#include "platform/toolkit/Bitmap.h"

uint32_t HalfMask(uint16_t depth) {
  switch (depth) {
    case 15: return HalfMask15;
    case 16: return HalfMask16;
    case 32: return HalfMask32;
    default: return 0;
  }
}

namespace {
std::atomic<uint64_t> Surfaces{0};
}  // namespace

TBitmap64::TBitmap64(int32_t width, int32_t height, uint16_t depth) : Identity(++Surfaces) {
  BitsPerPixel = depth;
  BytesPerPixel = (static_cast<uint32_t>(depth) + 7) / 8;
  SetSize(width, height);
  Pitch = BytesPerPixel * Width;
  SetChannelMasks();
}

TBitmap64::~TBitmap64() {
  if (!SharedBits) ReleaseBits();
  std::free(Palette);
  Palette = nullptr;
}

void TBitmap64::ReleaseBits() {
  // A screen surface's pixels belong to its toolkit bitmap.
  if (ScreenBitmap == nullptr) std::free(Bits);
  Bits = nullptr;
}

void TBitmap64::SetChannelMasks() {
  RedMask = GreenMask = BlueMask = 0;
  RedShift = GreenShift = BlueShift = 0;
  switch (BitsPerPixel) {
    case 15:
      RedMask = 0x7C00, GreenMask = 0x03E0, BlueMask = 0x001F;
      RedShift = 10, GreenShift = 5;
      break;
    case 16:
      RedMask = 0xF800, GreenMask = 0x07E0, BlueMask = 0x001F;
      RedShift = 11, GreenShift = 5;
      break;
    case 24:
    case 32:
      RedMask = 0xFF0000, GreenMask = 0x00FF00, BlueMask = 0x0000FF;
      RedShift = 16, GreenShift = 8;
      break;
    default: break;
  }
}

uint16_t TBitmap64::GetBitsPerPixel() { return BitsPerPixel; }

void TBitmap64::SetBitsPerPixel(uint16_t depth) {
  // Channel masks stay as the constructor set them: nothing changes a depth after construction.
  const int32_t n = (static_cast<uint32_t>(depth) + 7) / 8;
  if (n != BytesPerPixel) {
    // A block that is not ours (shared, or the screen's bitmap) cannot be
    // resized; a new pixel size over it would address past its rows.
    if (SharedBits || ScreenBitmap != nullptr) return;
    if (static_cast<int64_t>(n) * Width > INT32_MAX) throw std::bad_alloc();
    const size_t size = static_cast<size_t>(n) * static_cast<size_t>(Width) * static_cast<size_t>(Height);
    if (size == 0) {
      ReleaseBits();
    } else {
      void* grown = std::realloc(Bits, size);
      if (grown == nullptr) throw std::bad_alloc();
      Bits = static_cast<uint8_t*>(grown);
    }
  }
  BitsPerPixel = depth;
  BytesPerPixel = n;
  Pitch = n * Width;
  MarkChanged();
}

void TBitmap64::TakeScreenLayout() {
  if (ScreenBitmap->Generation() == ScreenLayout) return;
  // The bitmap was resized or reformatted: its pixels are not the ones marked.
  if (Marks != nullptr) Marks->All = true;
  ScreenLayout = ScreenBitmap->Generation();
  ScreenBase = ScreenBitmap->Bits();
  ScreenRows = ScreenBitmap->Height();
  ScreenStride = ScreenBitmap->Stride();
}

uint8_t* TBitmap64::RowAddress(int32_t y) {
  uint8_t* row = DrawRow(y);
  // Whatever is written through it cannot be told block by block.
  if (Marks != nullptr) Marks->All = true;
  return row;
}

uint8_t* TBitmap64::DrawRow(int32_t y) {
  ++ChangeCount;
  if (ScreenBitmap != nullptr) {
    // The toolkit's own address of row y, without a call into it per row.
    TakeScreenLayout();
    if (y < 0 || y >= ScreenRows || ScreenBase == nullptr) return ScreenBitmap->ScanLine(y);
    return ScreenBase + static_cast<ptrdiff_t>(ScreenRows - 1 - y) * ScreenStride;
  }
  return Bits + static_cast<ptrdiff_t>(Height - 1 - y) * Pitch;
}

const uint8_t* TBitmap64::SourceRow(int32_t y) {
  const uint64_t unchanged = ChangeCount;
  const uint8_t* row = DrawRow(y);
  ChangeCount = unchanged;
  return row;
}

TRowGrid TBitmap64::ScreenGrid() {
  TakeScreenLayout();
  if (ScreenBase == nullptr || ScreenRows <= 0) return {};
  return {ScreenBase + static_cast<ptrdiff_t>(ScreenRows - 1) * ScreenStride, -static_cast<ptrdiff_t>(ScreenStride),
          ScreenRows};
}

void TBitmap64::SetWidth(int32_t width) {
  if (!SharedBits && width != Width) SetSize(width, Height);
}

void TBitmap64::SetHeight(int32_t height) {
  if (!SharedBits && height != Height) SetSize(Width, height);
}

void TBitmap64::SetSize(int32_t width, int32_t height) {
  if (SharedBits || (width == Width && height == Height)) return;
  MarkChanged();
  ReleaseBits();
  // A negative size holds no pixels; keeping it out of the fields keeps every
  // loop bound and the block size consistent.
  Width = width < 0 ? 0 : width;
  Height = height < 0 ? 0 : height;
  const int64_t pitch = static_cast<int64_t>(BytesPerPixel) * Width;
  // A row longer than Pitch can hold cannot be addressed: no memory for it.
  if (pitch > INT32_MAX) {
    Width = Height = Pitch = 0;
    throw std::bad_alloc();
  }
  Pitch = static_cast<int32_t>(pitch);
  const size_t size = static_cast<size_t>(Pitch) * static_cast<size_t>(Height);
  if (size == 0) return;
  void* block = std::malloc(size);
  if (block == nullptr) {
    Width = Height = Pitch = 0;
    throw std::bad_alloc();
  }
  Bits = static_cast<uint8_t*>(block);
}

namespace {
// Bytes of a pixel that PixelAddress addresses, 0 for a depth it does not.
int32_t AddressedBytes(uint16_t depth) {
  switch (depth) {
    case 8: return 1;
    case 15:
    case 16: return 2;
    case 32: return 4;
    default: return 0;
  }
}
}  // namespace

uint8_t* TBitmap64::PixelAddress(int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return nullptr;
  const int32_t bytes = AddressedBytes(BitsPerPixel);
  return bytes == 0 ? nullptr : RowAddress(y) + static_cast<ptrdiff_t>(bytes) * x;
}

void TBitmap64::ColorToRGB(uint32_t p, TColorTriple& triple) {
  switch (BitsPerPixel) {
    case 15:
      triple.Red = ((p >> 10) & 31) << 3;
      triple.Green = ((p >> 5) & 31) << 3;
      triple.Blue = (p & 31) << 3;
      break;
    case 16:
      triple.Red = ((p >> 11) & 31) << 3;
      triple.Green = ((p >> 5) & 63) << 2;
      triple.Blue = (p & 31) << 3;
      break;
    case 24:
    case 32:
      triple.Red = (p >> 16) & 255;
      triple.Green = (p >> 8) & 255;
      triple.Blue = p & 255;
      break;
    default: triple.Red = triple.Green = triple.Blue = 0; break;
  }
}

namespace {
// The palette entry nearest to a colour; ties go to the lowest index and
// nothing at squared distance 10000 or more is ever chosen.
uint32_t NearestPaletteIndex(const TColorTriple* palette, int r, int g, int b) {
  int best = 10000;
  uint32_t index = 0;
  for (int i = 0; i < 256; ++i) {
    const int dr = r - palette[i].Red, dg = g - palette[i].Green, db = b - palette[i].Blue;
    const int d = dr * dr + dg * dg + db * db;
    if (d < best) {
      best = d;
      index = static_cast<uint32_t>(i);
    }
  }
  return index;
}
}  // namespace

uint32_t TBitmap64::MakeColor(uint8_t r, uint8_t g, uint8_t b) {
  switch (BitsPerPixel) {
    // Without a palette there is nothing to match: index 0, as for a colour far from every entry.
    case 8: return Palette == nullptr ? 0 : NearestPaletteIndex(Palette, r, g, b);
    case 15: return ((r >> 3) << 10) + ((g >> 3) << 5) + (b >> 3);
    case 16: return ((r >> 3) << 11) + ((g >> 2) << 5) + (b >> 3);
    case 24:
    case 32: return (static_cast<uint32_t>(r) << 16) + (static_cast<uint32_t>(g) << 8) + b;
    default: return 0;
  }
}

uint32_t TBitmap64::MakeColorFrom(int32_t v) {
  // div and mod truncate toward zero; each argument keeps its low 8 bits.
  return MakeColor(static_cast<uint8_t>(v % 256), static_cast<uint8_t>((v / 256) % 256),
                   static_cast<uint8_t>(v / 65536));
}

void TBitmap64::PutPixel(int32_t x, int32_t y, uint32_t color) {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return;
  const int32_t bytes = AddressedBytes(BitsPerPixel);
  if (bytes == 0) return;
  uint8_t* p = DrawRow(y) + static_cast<ptrdiff_t>(bytes) * x;
  if (TTouchMap* marks = Touches()) marks->MarkPixel(x, y);
  switch (BytesPerPixel) {
    case 1: *p = static_cast<uint8_t>(color); break;
    case 2: {
      const uint16_t v = static_cast<uint16_t>(color);
      std::memcpy(p, &v, 2);
      break;
    }
    case 4: std::memcpy(p, &color, 4); break;
    default: break;
  }
}

uint32_t TBitmap64::GetPixel(int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return 0;
  const int32_t bytes = AddressedBytes(BitsPerPixel);
  if (bytes == 0) return 0;
  // A read: the key-run and covered-frame caches that hang on Generation stay valid.
  const uint8_t* p = SourceRow(y) + static_cast<ptrdiff_t>(bytes) * x;
  switch (BytesPerPixel) {
    case 1: return *p;
    case 2: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case 4: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    default: return 0;
  }
}

void TBitmap64::ReservedOp(int32_t, int32_t, int32_t, int32_t) {}
