// One straight loop per pair of depths, chosen once per call.
#include "graph64/PixelConvert.h"

#include <cstring>

namespace graph64 {
namespace {

// Built from single bytes, low byte first, so p needs no alignment and the host's byte order
// doesn't matter.
inline uint16_t Load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline void Store16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Store32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// Red moves up one bit, and green is shifted by 6 to fill the top five of its six bits. The lowest
// green bit stays 0, so white 0x7FFF becomes 0xFFDF. Bit 15 of the source is dropped by the masks.
void From15To16(const uint8_t* s, uint8_t* d, size_t count) {
  for (size_t i = 0; i < count; ++i, s += 2, d += 2) {
    const uint32_t p = Load16(s);
    const uint32_t r5 = (p >> 10) & 31, g5 = (p >> 5) & 31, b5 = p & 31;
    Store16(d, (r5 << 11) | (g5 << 6) | b5);
  }
}

// Each five-bit component lands in the top of its byte with the low three bits 0, so 31 becomes
// 248 and 0x7FFF becomes 0x00F8F8F8.
void From15To32(const uint8_t* s, uint8_t* d, size_t count) {
  for (size_t i = 0; i < count; ++i, s += 2, d += 4) {
    const uint32_t p = Load16(s);
    const uint32_t r5 = (p >> 10) & 31, g5 = (p >> 5) & 31, b5 = p & 31;
    Store32(d, (r5 << 19) | (g5 << 11) | (b5 << 3));
  }
}

// The 24-bit routines put the first byte in the red position; the loaders
// follow them with SwapRedBlue, since both file formats store blue first.
void From24To15(const uint8_t* s, uint8_t* d, size_t count) {
  for (size_t i = 0; i < count; ++i, s += 3, d += 2)
    Store16(d, ((s[0] >> 3) << 10) + ((s[1] >> 3) << 5) + (s[2] >> 3));
}

// Green keeps six bits here against five for red and blue: bytes 255, 128, 0 give 31, 32, 0,
// stored as 0xFC00.
void From24To16(const uint8_t* s, uint8_t* d, size_t count) {
  for (size_t i = 0; i < count; ++i, s += 3, d += 2)
    Store16(d, ((s[0] >> 3) << 11) + ((s[1] >> 2) << 5) + (s[2] >> 3));
}

void From24To32(const uint8_t* s, uint8_t* d, size_t count) {
  for (size_t i = 0; i < count; ++i, s += 3, d += 4)
    Store32(d, (static_cast<uint32_t>(s[0]) << 16) | (static_cast<uint32_t>(s[1]) << 8) | s[2]);
}

// Red is taken from the third byte, the reverse of the 24-bit routines, and the fourth byte is
// ignored.
void From32To15(const uint8_t* s, uint8_t* d, size_t count) {
  for (size_t i = 0; i < count; ++i, s += 4, d += 2)
    Store16(d, ((s[2] >> 3) << 10) + ((s[1] >> 3) << 5) + (s[0] >> 3));
}

void From32To16(const uint8_t* s, uint8_t* d, size_t count) {
  for (size_t i = 0; i < count; ++i, s += 4, d += 2)
    Store16(d, ((s[2] >> 3) << 11) + ((s[1] >> 2) << 5) + (s[0] >> 3));
}

}  // namespace

bool ConvertPixels(const uint8_t* source, uint8_t* destination, size_t count, int sourceDepth,
                   int destinationDepth) {
  // An empty run succeeds whatever the depths, before either pointer is used.
  if (count == 0) return true;
  // Both depths form one decimal key, so 24 to 16 is 2416.
  switch (sourceDepth * 100 + destinationDepth) {
    case 1515: std::memcpy(destination, source, count * 2); return true;
    case 1516: From15To16(source, destination, count); return true;
    case 1532: From15To32(source, destination, count); return true;
    case 2415: From24To15(source, destination, count); return true;
    case 2416: From24To16(source, destination, count); return true;
    case 2432: From24To32(source, destination, count); return true;
    case 3215: From32To15(source, destination, count); return true;
    case 3216: From32To16(source, destination, count); return true;
    // The fourth byte is copied as it stands, whereas From24To32 writes 0 there.
    case 3232: std::memcpy(destination, source, count * 4); return true;
    default: return false;
  }
}

}  // namespace graph64
