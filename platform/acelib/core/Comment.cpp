/*
 * Rebuilds comment text by predicting where each match starts from the last two output bytes, so
 * the stream holds lengths but no distances.
 */
#include "platform/acelib/core/Comment.h"

#include <vector>

#include "platform/acelib/core/BitReader.h"
#include "platform/acelib/core/ByteInput.h"
#include "platform/acelib/core/Errors.h"
#include "platform/acelib/core/Huffman.h"

namespace ace {

std::string DecodeComment(const std::string& packed) {
  MemoryInput input(reinterpret_cast<const uint8_t*>(packed.data()), packed.size());
  BitReader bits(input);
  std::string out;
  try {
    const size_t length = bits.Read(15);
    HuffmanTable table;
    table.Read(bits, 11, 285);
    std::vector<uint32_t> hash(511, 0);
    out.reserve(length);
    while (out.size() < length) {
      size_t src = 0;
      if (out.size() >= 2) {
        // Two bytes sum to at most 510, hence 511 slots; each holds the output position that last
        // followed that sum.
        const size_t h = static_cast<uint8_t>(out[out.size() - 1]) + static_cast<uint8_t>(out[out.size() - 2]);
        src = hash[h];
        hash[h] = static_cast<uint32_t>(out.size());
      }
      const int x = table.Decode(bits);
      bits.CheckOverrun();
      if (x < 256) {
        out.push_back(static_cast<char>(x));
      } else {
        // Symbol 256 copies 2 bytes, 260 copies 6; going bytewise lets a match read what it just
        // wrote.
        const size_t n = static_cast<size_t>(x - 254);
        for (size_t k = 0; k < n && out.size() < length; ++k) out.push_back(out[src + k]);
      }
    }
  } catch (const DataError&) {
  }
  return out;
}

}  // namespace ace
