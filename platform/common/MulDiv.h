// a * b / d rounded down, for 64-bit operands whose product needs up to 128 bits. Compilers for
// 32-bit targets have no 128-bit integer: there the product is formed in 64-bit halves and divided
// bit by bit, giving the same result.
#pragma once

#include <cstdint>
#include <limits>

namespace muldiv {

// The same in 64-bit arithmetic alone: the product as hi:lo from four 32 x 32-bit products, then
// restoring division bit by bit.
constexpr uint64_t MulDivSaturatedPortable(uint64_t a, uint64_t b, uint64_t d) {
  constexpr uint64_t most = std::numeric_limits<uint64_t>::max();
  const uint64_t aLo = a & 0xFFFFFFFFu, aHi = a >> 32, bLo = b & 0xFFFFFFFFu, bHi = b >> 32;
  const uint64_t ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
  const uint64_t mid = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
  uint64_t hi = hh + (lh >> 32) + (hl >> 32) + (mid >> 32);
  uint64_t lo = (mid << 32) | (ll & 0xFFFFFFFFu);
  if (hi >= d) return most;
  // hi stays below d: each step's remainder is taken back under it.
  uint64_t q = 0;
  for (int bit = 0; bit < 64; ++bit) {
    const bool carry = (hi >> 63) != 0;
    hi = (hi << 1) | (lo >> 63);
    lo <<= 1;
    q <<= 1;
    if (carry || hi >= d) {
      hi -= d;
      q |= 1;
    }
  }
  return q;
}

// floor(a * b / d) for d > 0; UINT64_MAX when the quotient does not fit in 64 bits.
constexpr uint64_t MulDivSaturated(uint64_t a, uint64_t b, uint64_t d) {
#ifdef __SIZEOF_INT128__
  constexpr uint64_t most = std::numeric_limits<uint64_t>::max();
  __extension__ using Wide = unsigned __int128;
  const Wide q = static_cast<Wide>(a) * b / d;
  return q > most ? most : static_cast<uint64_t>(q);
#else
  return MulDivSaturatedPortable(a, b, d);
#endif
}

}  // namespace muldiv
