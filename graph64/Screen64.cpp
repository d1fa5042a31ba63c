// The screen surface: a TBitmap64 whose pixels live in a toolkit bitmap.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "graph64/FillSpan.h"
#include "graph64/Touches.h"
#include "graph64/graph64.h"
#include "platform/toolkit/Bitmap.h"

// Builds a surface over a toolkit bitmap that owns the pixels, so the base starts at 0 x 0 and
// allocates no block of its own. A size change goes to the bitmap first, is read back from it and
// ends in TakeBitmapLayout, which refreshes the layout the base's row access relies on. Depth 8
// also loads a palette and hands the bitmap a copy of its colours.
TScreen64::TScreen64(int32_t width, int32_t height, uint16_t depth) : TBitmap64(0, 0, depth) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetWidth(width);
  bitmap->SetHeight(height);
  switch (depth) {
    case 8: bitmap->SetPixelFormat(TPixelFormat::pf8bit); break;
    case 15: bitmap->SetPixelFormat(TPixelFormat::pf15bit); break;
    case 16: bitmap->SetPixelFormat(TPixelFormat::pf16bit); break;
    case 32: bitmap->SetPixelFormat(TPixelFormat::pf32bit); break;
    default: throw Exception("Unsupported pixel format!");
  }
  Width = bitmap->Width();
  Height = bitmap->Height();
  Bitmap = bitmap.release();
  ScreenBitmap = Bitmap;
  if (depth == 8) {
    try {
      LoadDefaultPalette();
    } catch (...) {
      // A constructor that throws never reaches ~TScreen64, and the base destructor does not
      // delete the bitmap, so it must go here.
      delete Bitmap;
      Bitmap = ScreenBitmap = nullptr;
      throw;
    }
    auto record = std::make_unique<TLogPalette>();
    record->palVersion = 0x300;
    record->palNumEntries = 256;
    for (int i = 0; i < 256; ++i)
      record->palPalEntry[i] = TPaletteEntry{Palette[i].Red, Palette[i].Green, Palette[i].Blue, 0};
    if (HPALETTE handle = CreatePalette(*record)) Bitmap->SetPalette(std::move(handle));
  }
  TakeBitmapLayout();
  SetChannelMasks();
}

TScreen64::~TScreen64() {
  if (!SharedBits) delete Bitmap;
  Bitmap = nullptr;
  // The pixel memory was the bitmap's; the base destructor must not free it.
  Bits = nullptr;
  // Makes ~TBitmap64 skip ReleaseBits.
  SharedBits = true;
  std::free(Palette);
  Palette = nullptr;
}

void TScreen64::TakeBitmapLayout() {
  MarkChanged();
  TakeScreenLayout();
  Bits = Bitmap->Bits();
  // Counts pixel bytes only; DrawRow steps through screen rows by the bitmap's stride, not by
  // this.
  Pitch = BytesPerPixel * Width;
}

void TScreen64::SetSize(int32_t width, int32_t height) {
  Bitmap->SetWidth(width);
  Bitmap->SetHeight(height);
  Width = Bitmap->Width();
  Height = Bitmap->Height();
  TakeBitmapLayout();
}

void TScreen64::SetWidth(int32_t width) {
  Bitmap->SetWidth(width);
  Width = Bitmap->Width();
  TakeBitmapLayout();
}

void TScreen64::SetHeight(int32_t height) {
  Bitmap->SetHeight(height);
  Height = Bitmap->Height();
  TakeBitmapLayout();
}

void TScreen64::Clear(uint32_t color) {
  if (BytesPerPixel != 1 && BytesPerPixel != 2 && BytesPerPixel != 4) return;
  // The depth FillSpan stores for: the pixel size is what matters here.
  const uint16_t depth = BytesPerPixel == 1 ? 8 : BytesPerPixel == 2 ? 16 : 32;
  const graph64_detail::SpanColour colour = graph64_detail::MakeSpanColour(depth, color);
  // RowAddress sets All on a tracked surface's map, so one cleared row already makes every block
  // count as written.
  for (int32_t y = 0; y < Height; ++y) graph64_detail::FillSpan(RowAddress(y), Width, colour);
}
