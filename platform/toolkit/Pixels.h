// Reading toolkit bitmaps as colours: the conversion used to show a bitmap on
// screen and to read a window mask. Plain C++.
#pragma once

#include <cstdint>

#include "platform/toolkit/Bitmap.h"
#include "platform/toolkit/Types.h"

// Row y (0 = top) of the bitmap as 0xFFRRGGBB values, Width() of them.
// 5- and 6-bit channels widen by repeating their top bits, so full scale stays full scale.
// An 8-bit bitmap without a palette reads as grey levels.
void RowToXrgb(const TBitmap& Bitmap, int Y, std::uint32_t* Out);

// The colour of one pixel; clBlack outside the bitmap.
TColor PixelColor(const TBitmap& Bitmap, int X, int Y);
