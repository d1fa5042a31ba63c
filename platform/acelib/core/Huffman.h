// Huffman tables in the archive's transmission format and its own code assignment
// (lengths ordered by a particular partition sort, shortest codes first).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/acelib/core/BitReader.h"

namespace ace {

class HuffmanTable {
 public:
  // Builds the code from code lengths (0 = unused). Throws DataError on a corrupt table.
  void Build(const uint8_t* lengths, int count, int maxLen);

  // Reads a table from the stream (count capped at cap) and builds it.
  void Read(BitReader& bits, int maxLen, int cap);

  // The caller guarantees maxLen buffered bits (BitReader::Fill).
  int DecodeUnchecked(BitReader& bits) const {
    const uint16_t e = entries_[bits.PeekUnchecked(maxLen_)];
    if (e == 0) Invalid();
    bits.SkipUnchecked(e & 15);
    return e >> 4;
  }
  int Decode(BitReader& bits) const {
    bits.Fill();
    return DecodeUnchecked(bits);
  }

 private:
  [[noreturn]] static void Invalid();

  int maxLen_ = 0;
  // One entry per maxLen-bit value: symbol << 4 | code length; 0 marks an unused code.
  std::vector<uint16_t> entries_;
};

// Orders (length, symbol) pairs the way the archiver does; exposed for tests.
void OrderByLength(uint8_t* lengths, uint16_t* symbols, int count);

}  // namespace ace
