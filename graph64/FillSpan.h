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
    uint8_t* const end = p + size;
    uint8_t* q = p;
    // A store that straddles two cache lines costs about two: past one first store,
    // a long span is filled at 16-byte boundaries. Those lie a whole number of
    // pixels on from a pixel-aligned start, so the colour's pattern still fits.
    if (size >= 32 && (reinterpret_cast<uintptr_t>(p) & (c.bytes - 1)) == 0) {  // sizes are powers of two
      std::memcpy(p, &c.block, 16);
      q = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p) + 16) & ~uintptr_t{15});
    }
    for (; end - q >= 32; q += 32) {
      std::memcpy(q, &c.block, 16);
      std::memcpy(q + 16, &c.block, 16);
    }
    if (end - q >= 16) std::memcpy(q, &c.block, 16), q += 16;
    if (q < end) std::memcpy(end - 16, &c.block, 16);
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
