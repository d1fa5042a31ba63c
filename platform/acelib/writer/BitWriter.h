// Entropy-coded streams are packed most significant bit first into 32-bit words,
// each word stored little-endian; the last word is padded with zero bits.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ace::writer {

class BitWriter {
 public:
  // Appends the low `count` bits of `value` (count <= 32), first bit most significant.
  void Put(uint32_t value, unsigned count) {
    if (count == 0) return;
    acc_ = (acc_ << count) | (value & Mask(count));
    used_ += count;
    if (used_ >= 32) {
      used_ -= 32;
      const auto word = static_cast<uint32_t>(acc_ >> used_);
      bytes_.push_back(static_cast<uint8_t>(word));
      bytes_.push_back(static_cast<uint8_t>(word >> 8));
      bytes_.push_back(static_cast<uint8_t>(word >> 16));
      bytes_.push_back(static_cast<uint8_t>(word >> 24));
      acc_ &= Mask(used_);
    }
  }

  // Hands the whole words written so far to `take` and forgets them.
  template <typename Take>
  void Drain(Take&& take) {
    if (bytes_.empty()) return;
    take(std::span<const uint8_t>(bytes_));
    bytes_.clear();
  }

  uint64_t BitCount() const { return bytes_.size() * 8 + used_; }

  // Pads to a whole word and hands over the bytes; the writer is empty afterwards.
  std::vector<uint8_t> Finish() {
    if (used_ > 0) Put(0, 32 - used_);
    acc_ = 0;
    return std::move(bytes_);
  }

 private:
  static uint64_t Mask(unsigned count) { return count >= 64 ? ~0ull : (1ull << count) - 1; }

  std::vector<uint8_t> bytes_;
  uint64_t acc_ = 0;
  unsigned used_ = 0;
};

}  // namespace ace::writer
