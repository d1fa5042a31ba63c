#include "platform/acelib/core/LzLayer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/acelib/core/Errors.h"

namespace ace {
namespace {

constexpr int kMainMaxLen = 11;
constexpr int kMainCap = 285;
constexpr int kLengthCap = 256;
constexpr int kSwitchSymbol = 283;
constexpr int kExtraShift = 16;  // where a main lookup entry keeps its tag

// What a match symbol (256..282) asks for. Repeats take a distance from the history;
// new distances read b - 1 extra bits (their count is in the main code's lookup entry)
// above a base of 2^(b - 1) (b = symbol - 260, b < 2 having none). Either way the distance
// used goes to the front of the history, and `front` is the slot whose older entries shift
// back behind it: a new one pushes out the oldest. Looked up rather than branched on, as
// the kind of match is unpredictable.
struct MatchCode {
  uint8_t front;
  uint8_t repeatLen;  // minimum length of a repeat; 0 marks a new distance
  uint32_t base;
};

constexpr auto kMatchCodes = [] {
  std::array<MatchCode, kSwitchSymbol - 256> codes{};
  for (int k = 0; k < 4; ++k) codes[k] = {static_cast<uint8_t>(k), static_cast<uint8_t>(k < 2 ? 2 : 3), 0};
  for (int b = 0; b < kSwitchSymbol - 260; ++b) codes[260 - 256 + b] = {3, 0, b < 2 ? uint32_t(b) : 1u << (b - 1)};
  return codes;
}();

// The count of extra bits after each main symbol: new distances of b = symbol - 260 read
// b - 1. It rides along with the symbol's code, so that reading them waits for one
// lookup, not two.
constexpr auto kExtraBits = [] {
  std::array<uint8_t, kMainCap> extra{};
  for (int sym = 262; sym < kSwitchSymbol; ++sym) extra[sym] = static_cast<uint8_t>(sym - 261);
  return extra;
}();

// Copies len bytes from dist bytes back; ring has Window::kSlack bytes past its end.
inline void CopyMatch(uint8_t* ring, size_t mask, uint64_t pos, size_t dist, size_t len) {
  const size_t ringSize = mask + 1;
  const size_t d = pos & mask;
  const size_t s = (pos - dist) & mask;
  if (d + len <= ringSize && s + len <= ringSize) [[likely]] {
    uint8_t* dp = ring + d;
    const uint8_t* sp = ring + s;
    // Whole moves may spill up to 31 bytes past the match end: those slots hold bytes
    // older than any usable distance (or the slack) and are rewritten before use. A move
    // never reads a byte it has yet to write, as it is no wider than the distance. Most
    // matches are shorter than 32 bytes, so two moves are made before the length is
    // looked at: a loop ending after a varying count of moves is a mispredicted branch.
    if (dist >= 16) {
      std::memcpy(dp, sp, 16);
      std::memcpy(dp + 16, sp + 16, 16);
      for (size_t k = 32; k < len; k += 16) std::memcpy(dp + k, sp + k, 16);
    } else if (dist >= 8) {
      std::memcpy(dp, sp, 8);
      for (size_t k = 8; k < len; k += 8) std::memcpy(dp + k, sp + k, 8);
    } else if (dist == 1) {
      std::memset(dp, *sp, len);
    } else {
      for (size_t k = 0; k < len; ++k) dp[k] = sp[k];
    }
    return;
  }
  for (size_t k = 0; k < len; ++k) ring[(pos + k) & mask] = ring[(pos + k - dist) & mask];
}

}  // namespace

void LzLayer::ResetMember() {
  blockLeft_ = 0;
  for (auto& h : history_) h = 0;
  pendingLen_ = 0;
  pendingDist_ = 0;
}

void LzLayer::Save(Window& window, uint64_t pos, uint64_t blockEnd, const uint32_t* history) {
  window.SetPos(pos);
  blockLeft_ = static_cast<uint32_t>(blockEnd - pos);
  std::copy_n(history, 4, history_);
}

void LzLayer::ReadBlockHeader(BitReader& bits) {
  uint8_t lengths[512];
  const int count = ReadCodeLengths(bits, kMainCap, lengths);
  HuffmanTable::BuildTaggedLookup(lengths, count, kMainMaxLen, kExtraBits.data(), mainCodes_.data());
  lengths_.Read(bits, kMainMaxLen, kLengthCap);
  blockLeft_ = bits.Read(15);
  bits.CheckOverrun();
  if (blockLeft_ == 0) throw DataError("empty LZ block");
}

LzLayer::Stop LzLayer::Decode(BitReader& reader, Window& window, uint64_t limit, uint64_t hardEnd,
                              bool allowSwitch) {
  uint8_t* const ring = window.Ring();
  const size_t mask = window.Mask();
  const uint64_t dict = window.DictSize();
  uint64_t pos = window.Pos();

  if (pendingLen_ != 0) {
    size_t n = pendingLen_;
    if (n > limit - pos) n = static_cast<size_t>(limit - pos);
    CopyMatch(ring, mask, pos, pendingDist_, n);
    pos += n;
    pendingLen_ -= n;
  }

  // The loop's state lives in locals: every byte written to the ring could alias a field.
  BitReader::Cursor bits(reader);
  const uint32_t* const mainCodes = mainCodes_.data();
  HuffmanTable::Lookup lengthTable = lengths_.View();
  // A main code's entry: symbol << 4 | code length, and the extra bits it is followed by.
  const auto decodeMain = [&]() {
    const uint32_t e = mainCodes[bits.PeekUnchecked(kMainMaxLen)];
    bits.SkipUnchecked(static_cast<int>(e & 15));
    return e;
  };
  constexpr uint32_t kFirstMatch = 256 << 4;
  // Where the block would end were all its remaining symbols literals: a literal leaves
  // it where it is, so the literal path counts nothing.
  uint64_t blockEnd = pos + blockLeft_;
  uint32_t h[4] = {history_[0], history_[1], history_[2], history_[3]};

  while (pos < limit) {
    if (pos == blockEnd) {
      bits.Sync();
      ReadBlockHeader(reader);
      bits.Reload();
      lengthTable = lengths_.View();
      blockEnd = pos + blockLeft_;
    }
    uint64_t stop = std::min(limit, blockEnd);
    while (pos < stop) {
      // A fill leaves at least 32 bits: two main symbols of at most 11 bits each.
      bits.Fill();
      uint32_t e = decodeMain();
      if (e < kFirstMatch) {
        ring[pos & mask] = static_cast<uint8_t>(e >> 4);
        if (++pos == stop) break;
        e = decodeMain();
        if (e < kFirstMatch) {
          ring[pos & mask] = static_cast<uint8_t>(e >> 4);
          ++pos;
          continue;
        }
      }
      const int sym = static_cast<int>((e >> 4) & HuffmanTable::kUnusedSymbol);
      if (sym >= kSwitchSymbol) [[unlikely]] {
        if (sym == kSwitchSymbol && allowSwitch) {
          bits.Sync();
          Save(window, pos, blockEnd - 1, h);
          reader.CheckOverrun();
          return Stop::kSwitch;
        }
        throw DataError("invalid LZ symbol");
      }
      // At most 21 extra bits, then a length code of at most 11: one fill covers both.
      bits.Fill();
      const int extraBits = static_cast<int>(e >> kExtraShift);
      const uint32_t extra = bits.PeekUpTo32(extraBits);
      bits.SkipUnchecked(extraBits);
      const MatchCode code = kMatchCodes[static_cast<size_t>(sym - 256)];
      uint32_t x;
      size_t minLen;
      if (code.repeatLen != 0) {
        x = h[code.front];
        minLen = code.repeatLen;
      } else {
        x = code.base + extra;
        minLen = 2u + (x > 255) + (x > 8191);
      }
      h[3] = h[3 - (code.front >= 3)];
      h[2] = h[2 - (code.front >= 2)];
      h[1] = h[1 - (code.front >= 1)];
      h[0] = x;
      const int lengthSym = lengthTable.DecodeUnused<kMainMaxLen>(bits);
      if (lengthSym >= kLengthCap) [[unlikely]]
        HuffmanTable::Invalid();
      const size_t len = static_cast<size_t>(lengthSym) + minLen;
      const uint64_t dist = uint64_t{x} + 1;
      if (dist > pos || dist > dict) throw DataError("match distance beyond the history");
      if (len > hardEnd - pos) throw DataError("match past the end of the data");
      size_t n = len;
      if (n > limit - pos) [[unlikely]] {
        n = static_cast<size_t>(limit - pos);
        pendingLen_ = len - n;
        pendingDist_ = static_cast<size_t>(dist);
      }
      CopyMatch(ring, mask, pos, static_cast<size_t>(dist), n);
      pos += n;
      blockEnd += n - 1;
      stop = std::min(limit, blockEnd);
    }
  }
  bits.Sync();
  Save(window, pos, blockEnd, h);
  reader.CheckOverrun();
  return Stop::kLimit;
}

}  // namespace ace
