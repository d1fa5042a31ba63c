// Conversion of file pixels into a surface's own format.
#pragma once

#include <cstddef>
#include <cstdint>

namespace graph64 {

// Converts count pixels from source (file bytes, depth 15, 24 or 32) into
// destination (a surface block of depth 15, 16 or 32), both read and written
// in sequence. A 16-bit file pixel is passed as depth 15. Returns false and
// writes nothing for a pair of depths that has no conversion.
bool ConvertPixels(const uint8_t* source, uint8_t* destination, size_t count, int sourceDepth,
                   int destinationDepth);

}  // namespace graph64
