/*
 * Supplies the bit buffer when the inline Fill() finds fewer than 4 bytes in the chunk. Refill()
 * loads more input and, after its end, adds zero bits counted in pad_, which is how CheckOverrun()
 * can tell real bits from padding.
 */
#include "platform/acelib/core/BitReader.h"

#include <cstring>

#include "platform/acelib/core/Bytes.h"
#include "platform/acelib/core/Errors.h"

namespace ace {
namespace {
constexpr size_t kChunk = 64 * 1024;
}

size_t MemoryInput::Read(uint8_t* dst, size_t size) {
  const size_t n = size < size_ - pos_ ? size : size_ - pos_;
  if (n) std::memcpy(dst, data_ + pos_, n);
  pos_ += n;
  return n;
}

BitReader::BitReader(ByteInput& input) : input_(input), chunk_(new uint8_t[kChunk]) {
  p_ = end_ = chunk_.get();
}

void BitReader::CheckOverrun() const {
  if (Overrun()) throw DataError("packed data ends too early");
}

void BitReader::Refill() {
  while (count_ <= 32) {
    if (end_ - p_ >= 4) {
      buf_ |= static_cast<uint64_t>(Le32(p_)) << (32 - count_);
      p_ += 4;
      count_ += 32;
      continue;
    }
    size_t left = static_cast<size_t>(end_ - p_);
    if (!eof_) {
      // Up to 3 unread bytes move to the front, so a word split between two reads is joined.
      std::memmove(chunk_.get(), p_, left);
      while (left < 4 && !eof_) {
        const size_t got = input_.Read(chunk_.get() + left, kChunk - left);
        if (got == 0) eof_ = true;
        left += got;
      }
      p_ = chunk_.get();
      end_ = p_ + left;
      if (left >= 4) continue;
    }
    // End of stream: a partial last word is completed with zero bits, then zero words.
    uint8_t word[4] = {0, 0, 0, 0};
    std::memcpy(word, p_, left);
    p_ = end_;
    if (pad_ > 256) {
      // Far past the end: stop growing the counter, Overrun() already holds.
      count_ = 64;
      pad_ = 64 + 256;
      return;
    }
    buf_ |= static_cast<uint64_t>(Le32(word)) << (32 - count_);
    count_ += 32;
    // Only the missing bytes count as padding: with 3 bytes left, pad_ grows by 8.
    pad_ += 32 - static_cast<int>(8 * left);
  }
}

}  // namespace ace
