#include "platform/acelib/core/LzLayer.h"

#include <algorithm>
#include <cstring>

#include "platform/acelib/core/Errors.h"

namespace ace {
namespace {

constexpr int kMainMaxLen = 11;
constexpr int kMainCap = 285;
constexpr int kLengthCap = 256;
constexpr int kSwitchSymbol = 283;

// Copies len bytes from dist bytes back; ring has Window::kSlack bytes past its end.
inline void CopyMatch(uint8_t* ring, size_t mask, uint64_t pos, size_t dist, size_t len) {
  const size_t ringSize = mask + 1;
  const size_t d = pos & mask;
  const size_t s = (pos - dist) & mask;
  if (d + len <= ringSize && s + len <= ringSize) {
    uint8_t* dp = ring + d;
    const uint8_t* sp = ring + s;
    // Whole moves may spill up to 15 bytes past the match end: those slots hold bytes
    // older than any usable distance (or the slack) and are rewritten before use. A move
    // never reads a byte it has yet to write, as it is no wider than the distance.
    if (dist >= 16) {
      for (size_t k = 0; k < len; k += 16) std::memcpy(dp + k, sp + k, 16);
    } else if (dist >= 8) {
      for (size_t k = 0; k < len; k += 8) std::memcpy(dp + k, sp + k, 8);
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

void LzLayer::ReadBlockHeader(BitReader& bits) {
  main_.Read(bits, kMainMaxLen, kMainCap);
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
  HuffmanTable::Lookup mainTable = main_.View();
  HuffmanTable::Lookup lengthTable = lengths_.View();
  // Where the block would end were all its remaining symbols literals: a literal leaves
  // it where it is, so the literal path counts nothing.
  uint64_t blockEnd = pos + blockLeft_;
  uint32_t h0 = history_[0], h1 = history_[1], h2 = history_[2], h3 = history_[3];
  const auto save = [&] {
    window.SetPos(pos);
    blockLeft_ = static_cast<uint32_t>(blockEnd - pos);
    history_[0] = h0;
    history_[1] = h1;
    history_[2] = h2;
    history_[3] = h3;
    bits.Sync();
  };

  while (pos < limit) {
    if (pos == blockEnd) {
      bits.Sync();
      ReadBlockHeader(reader);
      bits.Reload();
      mainTable = main_.View();
      lengthTable = lengths_.View();
      blockEnd = pos + blockLeft_;
    }
    uint64_t stop = std::min(limit, blockEnd);
    while (pos < stop) {
      bits.Fill();
      const int sym = mainTable.DecodeUnused<kMainMaxLen>(bits);
      if (sym < 256) {
        ring[pos & mask] = static_cast<uint8_t>(sym);
        ++pos;
        continue;
      }
      uint32_t x;
      size_t len;
      if (sym < 260) {
        // The entry used moves to the front; those more recent shift back by one.
        switch (sym - 256) {
          case 0: x = h0; break;
          case 1: x = h1; h1 = h0; break;
          case 2: x = h2; h2 = h1; h1 = h0; break;
          default: x = h3; h3 = h2; h2 = h1; h1 = h0; break;
        }
        h0 = x;
        bits.Fill();
        len = static_cast<size_t>(lengthTable.Decode(bits)) + (sym < 258 ? 2 : 3);
      } else if (sym < kSwitchSymbol) {
        const int b = sym - 260;
        x = b < 2 ? static_cast<uint32_t>(b) : bits.Read(b - 1) + (1u << (b - 1));
        bits.Fill();
        len = static_cast<size_t>(lengthTable.Decode(bits)) + (x <= 255 ? 2 : x <= 8191 ? 3 : 4);
        h3 = h2;
        h2 = h1;
        h1 = h0;
        h0 = x;
      } else if (sym == kSwitchSymbol && allowSwitch) {
        --blockEnd;
        save();
        reader.CheckOverrun();
        return Stop::kSwitch;
      } else {
        throw DataError("invalid LZ symbol");
      }
      const uint64_t dist = uint64_t{x} + 1;
      if (dist > pos || dist > dict) throw DataError("match distance beyond the history");
      if (len > hardEnd - pos) throw DataError("match past the end of the data");
      size_t n = len;
      if (n > limit - pos) {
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
  save();
  reader.CheckOverrun();
  return Stop::kLimit;
}

}  // namespace ace
