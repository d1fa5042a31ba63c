#include "platform/acelib/core/Huffman.h"

#include <algorithm>
#include <cstring>

#include "platform/acelib/core/Errors.h"
#include "platform/acelib/format/CodeOrder.h"

namespace ace {
namespace {

constexpr int kWidthMaxLen = 7;

}  // namespace

void OrderByLength(uint8_t* lengths, uint16_t* symbols, int count) { format::OrderByLength(lengths, symbols, count); }

void HuffmanTable::Invalid() { throw DataError("invalid Huffman code"); }

void HuffmanTable::Build(const uint8_t* lengths, int count, int maxLen) {
  // Every entry is written, the unused tail as well: no clearing first.
  entries_.resize(size_t{1} << maxLen);
  maxLen_ = maxLen;
  BuildLookup(lengths, count, maxLen, entries_.data());
}

namespace {

// Orders the lengths and fills entries in assignment order: symbol << 4 | code length,
// with tags[symbol] << 16 beside it in 32-bit entries.
template <class Entry>
void Assign(const uint8_t* lengths, int count, int maxLen, const uint8_t* tags, Entry* entries) {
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
  uint32_t code = 0;
  const uint32_t full = 1u << maxLen;
  for (int k = used - 1; k >= 0; --k) {
    const int l = len[k];
    if (l > maxLen) throw DataError("Huffman code too long");
    const uint32_t span = 1u << (maxLen - l);
    if (code + span > full) throw DataError("over-subscribed Huffman table");
    uint32_t e = static_cast<uint32_t>(sym[k] << 4 | l);
    if constexpr (sizeof(Entry) == 4) e |= static_cast<uint32_t>(tags[sym[k]]) << 16;
    std::fill_n(entries + code, span, static_cast<Entry>(e));
    code += span;
  }
  std::fill(entries + code, entries + full, static_cast<Entry>(HuffmanTable::kUnusedSymbol << 4));
}

}  // namespace

HuffmanTable::Lookup HuffmanTable::BuildLookup(const uint8_t* lengths, int count, int maxLen, uint16_t* entries) {
  Assign(lengths, count, maxLen, nullptr, entries);
  return {entries, maxLen};
}

void HuffmanTable::BuildTaggedLookup(const uint8_t* lengths, int count, int maxLen, const uint8_t* tags,
                                     uint32_t* entries) {
  Assign(lengths, count, maxLen, tags, entries);
}

int ReadCodeLengths(BitReader& bits, int cap, uint8_t* lengths) {
  int count = static_cast<int>(bits.Read(9)) + 1;
  if (count > cap) count = cap;
  const int lower = static_cast<int>(bits.Read(4));
  const int upper = static_cast<int>(bits.Read(4));

  uint8_t widthLens[16];
  for (int k = 0; k <= upper; ++k) widthLens[k] = static_cast<uint8_t>(bits.Read(3));
  // Two small tables per block: kept on the stack rather than allocated.
  uint16_t widthEntries[1 << kWidthMaxLen];
  const HuffmanTable::Lookup width = HuffmanTable::BuildLookup(widthLens, upper + 1, kWidthMaxLen, widthEntries);

  // One pass: a run (4..19 entries that repeat the previous value) and a single value alike
  // store 24 entries and advance by what they cover, so that nothing branches on which of
  // the two came; the deltas are undone on the way.
  uint8_t out[512 + 24];
  int n = 0, previous = 0;
  {
    BitReader::Cursor cursor(bits);
    while (n < count) {
      cursor.Fill();
      const int w = width.Decode(cursor);
      const bool run = w >= upper;
      const int covered = run ? std::min(static_cast<int>(cursor.PeekUnchecked(4)) + 4, count - n) : 1;
      cursor.SkipUnchecked(run ? 4 : 0);
      int value = previous + (run ? 0 : w);
      // Both terms are below upper, so one subtraction at most brings it back.
      if (value >= upper) value -= upper;
      const uint64_t fill = 0x0101010101010101ull * static_cast<uint8_t>(value ? value + lower : 0);
      std::memcpy(out + n, &fill, 8);
      std::memcpy(out + n + 8, &fill, 8);
      std::memcpy(out + n + 16, &fill, 8);
      n += covered;
      previous = value;
    }
    cursor.Sync();
  }
  // Every pass adds a value, so bits read past the end (as zeros) cannot keep the loop
  // going: one check afterwards does.
  bits.CheckOverrun();
  std::memcpy(lengths, out, static_cast<size_t>(count));
  return count;
}

void HuffmanTable::Read(BitReader& bits, int maxLen, int cap) {
  uint8_t lengths[512];
  const int count = ReadCodeLengths(bits, cap, lengths);
  Build(lengths, count, maxLen);
}

}  // namespace ace
