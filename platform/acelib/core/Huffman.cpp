#include "platform/acelib/core/Huffman.h"

#include <utility>

#include "platform/acelib/core/Errors.h"

namespace ace {
namespace {

constexpr int kWidthMaxLen = 7;

void Exchange(uint8_t* len, uint16_t* sym, int a, int b) {
  std::swap(len[a], len[b]);
  std::swap(sym[a], sym[b]);
}

// The partition procedure that decides the relative order of equal lengths. Recursion
// depth is bounded by the table size (at most 290 entries).
void Order(uint8_t* len, uint16_t* sym, int lo, int hi) {
  int i = lo, j = hi;
  const uint8_t p = len[hi];
  for (;;) {
    while (len[i] > p) ++i;
    while (len[j] < p) --j;
    if (i <= j) {
      Exchange(len, sym, i, j);
      ++i;
      --j;
    }
    if (i >= j) break;
  }
  if (lo < j) {
    if (j - lo >= 2)
      Order(len, sym, lo, j);
    else if (len[lo] < len[j])
      Exchange(len, sym, lo, j);
  }
  if (i < hi) {
    if (hi - i >= 2)
      Order(len, sym, i, hi);
    else if (len[i] < len[hi])
      Exchange(len, sym, i, hi);
  }
}

}  // namespace

void OrderByLength(uint8_t* lengths, uint16_t* symbols, int count) {
  if (count > 1) Order(lengths, symbols, 0, count - 1);
}

void HuffmanTable::Invalid() { throw DataError("invalid Huffman code"); }

void HuffmanTable::Build(const uint8_t* lengths, int count, int maxLen) {
  uint8_t len[512];
  uint16_t sym[512];
  if (count < 1 || count > 512) throw DataError("bad Huffman table size");
  for (int k = 0; k < count; ++k) {
    len[k] = lengths[k];
    sym[k] = static_cast<uint16_t>(k);
  }
  OrderByLength(len, sym, count);
  int used = 0;
  while (used < count && len[used] != 0) ++used;
  if (used < 2) {
    // A lone symbol (or none) always gets the one-bit code 0, whatever was sent.
    len[0] = 1;
    used = 1;
  }
  maxLen_ = maxLen;
  entries_.assign(size_t{1} << maxLen, 0);
  uint32_t code = 0;
  const uint32_t full = 1u << maxLen;
  for (int k = used - 1; k >= 0; --k) {
    const int l = len[k];
    if (l > maxLen) throw DataError("Huffman code too long");
    const uint32_t span = 1u << (maxLen - l);
    if (code + span > full) throw DataError("over-subscribed Huffman table");
    const uint16_t e = static_cast<uint16_t>((sym[k] << 4) | l);
    for (uint32_t v = code; v < code + span; ++v) entries_[v] = e;
    code += span;
  }
}

void HuffmanTable::Read(BitReader& bits, int maxLen, int cap) {
  int count = static_cast<int>(bits.Read(9)) + 1;
  if (count > cap) count = cap;
  const int lower = static_cast<int>(bits.Read(4));
  const int upper = static_cast<int>(bits.Read(4));

  uint8_t widthLens[16];
  for (int k = 0; k <= upper; ++k) widthLens[k] = static_cast<uint8_t>(bits.Read(3));
  HuffmanTable width;
  width.Build(widthLens, upper + 1, kWidthMaxLen);

  uint8_t values[512];
  int n = 0;
  while (n < count) {
    const int w = width.Decode(bits);
    if (w < upper) {
      values[n++] = static_cast<uint8_t>(w);
    } else {
      int run = static_cast<int>(bits.Read(4)) + 4;
      if (run > count - n) run = count - n;
      while (run-- > 0) values[n++] = 0;
    }
    bits.CheckOverrun();
  }
  if (upper > 0) {
    for (int k = 1; k < count; ++k) values[k] = static_cast<uint8_t>((values[k] + values[k - 1]) % upper);
  }
  uint8_t lengths[512];
  for (int k = 0; k < count; ++k) lengths[k] = static_cast<uint8_t>(values[k] ? values[k] + lower : 0);
  Build(lengths, count, maxLen);
}

}  // namespace ace
