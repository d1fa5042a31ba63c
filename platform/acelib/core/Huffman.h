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

  // The caller guarantees maxLen buffered bits (Fill); Bits is a BitReader or its Cursor.
  template <class Bits>
  int DecodeUnchecked(Bits& bits) const {
    return Lookup{entries_.data(), maxLen_}.Decode(bits);
  }
  int Decode(BitReader& bits) const {
    bits.Fill();
    return DecodeUnchecked(bits);
  }

  // The table as a decoding loop keeps it in registers between rebuilds.
  struct Lookup {
    const uint16_t* entries;
    int maxLen;

    template <class Bits>
    int Decode(Bits& bits) const {
      const uint16_t e = entries[bits.PeekUnchecked(maxLen)];
      if (e == kUnused) Invalid();
      bits.SkipUnchecked(e & 15);
      return e >> 4;
    }
    // For a table built with kMaxLen whose caller rejects symbols of kUnusedSymbol and
    // above anyway: an unused code reads as that symbol, consuming nothing.
    template <int kMaxLen, class Bits>
    int DecodeUnused(Bits& bits) const {
      const uint16_t e = entries[bits.PeekUnchecked(kMaxLen)];
      bits.SkipUnchecked(e & 15);
      return e >> 4;
    }
  };
  static constexpr int kUnusedSymbol = 0xFFF;
  Lookup View() const { return {entries_.data(), maxLen_}; }

  // Builds the code into entries (2^maxLen of them) that the caller keeps, as for Build.
  static Lookup BuildLookup(const uint8_t* lengths, int count, int maxLen, uint16_t* entries);
  // The same into 32-bit entries, each with tags[symbol] << 16 beside symbol << 4 | code
  // length: what a decoding loop wants to know about a symbol as soon as it has its code.
  static void BuildTaggedLookup(const uint8_t* lengths, int count, int maxLen, const uint8_t* tags,
                                uint32_t* entries);

  [[noreturn]] static void Invalid();

 private:
  int maxLen_ = 0;
  // One entry per maxLen-bit value: symbol << 4 | code length; kUnused marks an unused code.
  static constexpr uint16_t kUnused = kUnusedSymbol << 4;
  std::vector<uint16_t> entries_;
};

// Reads the code lengths of a table as transmitted (count capped at cap, at most 512) into
// lengths; returns the count.
int ReadCodeLengths(BitReader& bits, int cap, uint8_t* lengths);

// Orders (length, symbol) pairs the way the archiver does; exposed for tests.
void OrderByLength(uint8_t* lengths, uint16_t* symbols, int count);

}  // namespace ace
