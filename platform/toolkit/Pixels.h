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

// N 5-5-5 pixels of 2 bytes each, little-endian (the top bit ignored), as 0xFFRRGGBB, each channel widened as
// RowToXrgb does. Row555ToXrgb is the fastest form this build has: the SSE2 one on
// every x86-64 processor, the portable one elsewhere; both are kept for testing.
void Row555ToXrgb(const std::uint8_t* In, int N, std::uint32_t* Out);
void Row555ToXrgbPortable(const std::uint8_t* In, int N, std::uint32_t* Out);
#if defined(__SSE2__)
#define TOOLKIT_HAS_SSE2_ROWS 1
void Row555ToXrgbSse2(const std::uint8_t* In, int N, std::uint32_t* Out);
#endif

// The colour of one pixel; clBlack outside the bitmap.
TColor PixelColor(const TBitmap& Bitmap, int X, int Y);
