// One colour into a span of pixels, for the fills of the raster library. Internal.
#pragma once

#include <cstdint>

namespace graph64_detail {

// Stores color into the n pixels from p, for depths 8, 15, 16 and 32; nothing otherwise.
void FillSpan(uint8_t* p, int32_t n, uint16_t depth, uint32_t color);

}  // namespace graph64_detail
