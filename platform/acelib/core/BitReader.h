// Bits of an entropy-coded stream: 32-bit little-endian words, each read from its
// most significant bit down. Bits past the end read as zero so that a decoder may
// peek ahead; Overrun() tells whether such bits were actually consumed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/acelib/core/ByteInput.h"

namespace ace {

class BitReader {
 public:
  explicit BitReader(ByteInput& input);

  // n in 1..32. The caller must have called Fill() so that at least n bits are buffered
  // for the unchecked variants; Peek/Read fill on their own.
  uint32_t PeekUnchecked(int n) const { return static_cast<uint32_t>(buf_ >> (64 - n)); }
  void SkipUnchecked(int n) {
    buf_ <<= n;
    count_ -= n;
  }
  void Fill() {
    if (count_ > 32) return;
    if (end_ - p_ >= 4) {
      buf_ |= static_cast<uint64_t>(LoadWord(p_)) << (32 - count_);
      p_ += 4;
      count_ += 32;
      return;
    }
    Refill();
  }
  int Buffered() const { return count_; }

  uint32_t Peek(int n) {
    Fill();
    return PeekUnchecked(n);
  }
  uint32_t Read(int n) {
    if (n == 0) return 0;
    Fill();
    const uint32_t v = PeekUnchecked(n);
    SkipUnchecked(n);
    return v;
  }
  void Skip(int n) {
    Fill();
    SkipUnchecked(n);
  }

  // The buffer and the read position held in locals by a decoding loop. Every byte it
  // writes may alias the reader's fields, which would otherwise be stored and loaded again
  // around each write. Nothing else may use the reader until Sync() was called. There is
  // no hand-back on destruction: a cursor left by an exception (damaged data, which ends
  // the entry and its reader) would otherwise keep its state in memory at every throw.
  class Cursor {
   public:
    explicit Cursor(BitReader& bits) : bits_(bits) { Reload(); }
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    uint32_t PeekUnchecked(int n) const { return static_cast<uint32_t>(buf_ >> (64 - n)); }
    // n in 0..32: no bits give 0.
    uint32_t PeekUpTo32(int n) const { return static_cast<uint32_t>((buf_ >> 1) >> (63 - n)); }
    void SkipUnchecked(int n) {
      buf_ <<= n;
      count_ -= n;
    }
    // Leaves at least 32 bits buffered.
    void Fill() {
      if (count_ > 32) return;
      if (end_ - p_ >= 4) [[likely]] {
        buf_ |= static_cast<uint64_t>(LoadWord(p_)) << (32 - count_);
        p_ += 4;
        count_ += 32;
        return;
      }
      Sync();
      bits_.Refill();
      Reload();
    }
    uint32_t Read(int n) {
      if (n == 0) return 0;
      Fill();
      const uint32_t v = PeekUnchecked(n);
      SkipUnchecked(n);
      return v;
    }
    // Hands the buffer back to the reader, and takes it again after the reader was used.
    void Sync() {
      bits_.buf_ = buf_;
      bits_.count_ = count_;
      bits_.p_ = p_;
    }
    void Reload() {
      buf_ = bits_.buf_;
      count_ = bits_.count_;
      p_ = bits_.p_;
      end_ = bits_.end_;
    }

   private:
    BitReader& bits_;
    uint64_t buf_;
    int count_;
    const uint8_t* p_;
    const uint8_t* end_;
  };

  // True once more bits were consumed than the stream holds.
  bool Overrun() const { return count_ < pad_; }
  // Throws DataError when Overrun().
  void CheckOverrun() const;

 private:
  static uint32_t LoadWord(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
  }
  void Refill();

  uint64_t buf_ = 0;  // valid bits left-aligned
  int count_ = 0;     // valid bits in buf_, including padding
  int pad_ = 0;       // trailing bits of count_ that lie past the end of the stream
  const uint8_t* p_ = nullptr;
  const uint8_t* end_ = nullptr;
  bool eof_ = false;
  ByteInput& input_;
  // Left unfilled: an entry of a few bytes need not pay for clearing the whole chunk.
  std::unique_ptr<uint8_t[]> chunk_;
};

}  // namespace ace
