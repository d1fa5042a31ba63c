// One colour into a span of pixels, for the fills of the raster library. Internal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace graph64_detail {

// A colour repeated over 16 bytes in memory order, so that every whole-pixel
// start of it is a pixel; made once for the many spans of a clear.
struct SpanColour {
  typedef uint64_t Block __attribute__((vector_size(16)));
  Block block{};
  size_t bytes = 0;  // pixel size; 0 for a depth that has no spans
};

// For depths 8, 15, 16 and 32.
inline SpanColour MakeSpanColour(uint16_t depth, uint32_t color) {
  uint64_t word;
  SpanColour c;
  switch (depth) {
    case 8: c.bytes = 1, word = 0x0101010101010101ull * (color & 0xFFu); break;
    case 15:
    case 16: c.bytes = 2, word = 0x0001000100010001ull * (color & 0xFFFFu); break;
    case 32: c.bytes = 4, word = 0x0000000100000001ull * color; break;
    default: return c;
  }
  c.block = SpanColour::Block{word, word};
  return c;
}

// Stores the colour into the n pixels from p. Spans are many and mostly short,
// so everything is done in fixed-size stores from a register, without a call: a
// span of 16 bytes or more ends with one store that overlaps the one before.
inline void FillSpan(uint8_t* p, int32_t n, const SpanColour& c) {
  if (n <= 0 || c.bytes == 0) return;
  const size_t size = static_cast<size_t>(n) * c.bytes;
  if (size >= 16) {
    size_t i = 0;
    for (; i + 32 <= size; i += 32) {
      std::memcpy(p + i, &c.block, 16);
      std::memcpy(p + i + 16, &c.block, 16);
    }
    if (i + 16 <= size) std::memcpy(p + i, &c.block, 16), i += 16;
    if (i < size) std::memcpy(p + size - 16, &c.block, 16);
    return;
  }
  const auto* bytesOf = reinterpret_cast<const uint8_t*>(&c.block);
  size_t i = 0;
  if (size & 8) std::memcpy(p, bytesOf, 8), i = 8;
  if (size & 4) std::memcpy(p + i, bytesOf, 4), i += 4;
  if (size & 2) std::memcpy(p + i, bytesOf, 2), i += 2;
  if (size & 1) p[i] = bytesOf[0];
}

inline void FillSpan(uint8_t* p, int32_t n, uint16_t depth, uint32_t color) {
  FillSpan(p, n, MakeSpanColour(depth, color));
}

}  // namespace graph64_detail
