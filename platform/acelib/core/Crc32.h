// The archive checksum: the reflected CRC-32 (0xEDB88320) started at 0xFFFFFFFF and
// never inverted at the end. Header checks use its low 16 bits.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ace {

constexpr uint32_t kCrcStart = 0xFFFFFFFFu;

// Continues a running checksum over more bytes; start from kCrcStart.
uint32_t Crc32(const void* data, size_t size, uint32_t crc = kCrcStart);

inline uint16_t Crc16(const void* data, size_t size) {
  return static_cast<uint16_t>(Crc32(data, size) & 0xFFFFu);
}

}  // namespace ace
