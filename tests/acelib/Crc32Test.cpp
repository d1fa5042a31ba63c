/*
 * Pins the checksum to fixed values, to itself when data comes in pieces, and to a plain bitwise
 * version. The value is the running register without the usual final inversion, so empty input
 * gives FFFFFFFF. Results can therefore be passed straight back in to continue.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/acelib/core/Crc32.h"

TEST(Crc32, KnownVectors) {
  struct Case {
    const char* text;
    uint32_t crc;
  };
  for (const Case& c : {Case{"", 0xFFFFFFFFu}, Case{"a", 0x174841BCu}, Case{"hello", 0xC9EF5979u},
                        Case{"123456789", 0x340BC6D9u}, Case{"**ACE**", 0x81DAACFCu}})
    EXPECT_EQ(ace::Crc32(c.text, std::strlen(c.text)), c.crc) << c.text;
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(ace::Crc32(all.data(), all.size()), 0xD6FA738Cu);
  // The 16-bit checksum is the low half of the 32-bit one: 340BC6D9 gives C6D9.
  EXPECT_EQ(ace::Crc16("123456789", 9), 0xC6D9);
}

TEST(Crc32, ContinuesAcrossPieces) {
  std::vector<uint8_t> all(1000);
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i * 7 + 3);
  const uint32_t whole = ace::Crc32(all.data(), all.size());
  for (size_t split : {1u, 3u, 4u, 5u, 999u}) {
    const uint32_t part = ace::Crc32(all.data(), split);
    EXPECT_EQ(ace::Crc32(all.data() + split, all.size() - split, part), whole) << split;
  }
}

// Every length around the sizes where long runs are checksummed differently from their
// tails, against the checksum computed one bit at a time.
TEST(Crc32, AgreesWithTheBitwiseChecksumAtEveryLength) {
  const auto bitwise = [](const uint8_t* p, size_t n, uint32_t crc) {
    for (size_t i = 0; i < n; ++i) {
      crc ^= p[i];
      for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
  };
  std::vector<uint8_t> data(700);
  uint32_t r = 12345;
  // Takes bits 16 to 23 of each state, as the generator's lowest bits repeat quickly.
  for (auto& b : data) b = static_cast<uint8_t>((r = r * 1103515245u + 12345u) >> 16);
  for (size_t n = 0; n <= data.size(); ++n) {
    ASSERT_EQ(ace::Crc32(data.data(), n), bitwise(data.data(), n, ace::kCrcStart)) << n;
    // Starting one byte in shifts the alignment, and the subtraction keeps the length at 0 when n
    // is 0.
    ASSERT_EQ(ace::Crc32(data.data() + 1, n - (n > 0), 0x1234567u), bitwise(data.data() + 1, n - (n > 0), 0x1234567u)) << n;
  }
}
