// Prefix codes as the format's decoder builds them: lengths are transmitted, and the
// codes follow from the lengths through a fixed ordering and assignment, which the
// encoder must reproduce exactly.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ace::writer {

struct Code {
  uint16_t bits = 0;   // sent most significant bit first
  uint8_t length = 0;  // 0: the symbol cannot be coded
};

// Code lengths of at most maxLength bits that minimise the coded size of the given
// symbol counts (package-merge). Unused symbols get 0; a lone used symbol gets 1.
std::vector<uint8_t> LimitedCodeLengths(std::span<const uint32_t> counts, unsigned maxLength);

// The decoder's ordering of (length, symbol) pairs: descending length, ties in the
// order its partition procedure leaves them. Returns the symbols in that order.
std::vector<uint16_t> OrderByLength(std::span<const uint8_t> lengths);

// The codes the decoder derives from exactly these transmitted lengths, including its
// rule that a table with fewer than two used symbols codes its first ordered symbol as
// the single bit 0. Lengths above maxLength or an over-full set of lengths are a bug in
// the caller; they yield an empty result.
std::vector<Code> AssignCodes(std::span<const uint8_t> lengths, unsigned maxLength);

// A table ready to transmit: lengths with trailing unused symbols dropped (at least one
// entry), and the codes for them.
struct CodeTable {
  std::vector<uint8_t> lengths;
  std::vector<Code> codes;
};

CodeTable BuildCodeTable(std::span<const uint32_t> counts, unsigned maxLength);

}  // namespace ace::writer
