// The LZ window: a ring buffer holding the history of decoded bytes. Positions are
// absolute counts of bytes since the history began (the start of a solid chain).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ace {

class Window {
 public:
  // Slack past the ring lets match copies move whole words (up to 32 bytes at once)
  // without wrap checks.
  static constexpr size_t kSlack = 32;

  // Makes room for a dictionary of dictSize bytes. Without keepHistory the history is
  // dropped; with it the last bytes survive a growth of the ring.
  void Prepare(size_t dictSize, bool keepHistory);

  uint8_t* Ring() { return ring_.data(); }
  size_t Mask() const { return mask_; }
  size_t RingSize() const { return mask_ + 1; }
  size_t DictSize() const { return dict_; }
  uint64_t Pos() const { return pos_; }
  void SetPos(uint64_t pos) { pos_ = pos; }

  void Put(uint8_t b) { ring_[pos_++ & mask_] = b; }
  uint8_t At(uint64_t absolute) const { return ring_[absolute & mask_]; }
  void Append(const uint8_t* data, size_t size);

  // Hands the bytes [from, to) to fn(const uint8_t*, size_t) in at most two pieces;
  // to - from must not exceed the ring size.
  template <class Fn>
  void Pieces(uint64_t from, uint64_t to, Fn&& fn) const {
    while (from < to) {
      const size_t at = from & mask_;
      size_t n = RingSize() - at;
      if (n > to - from) n = static_cast<size_t>(to - from);
      fn(ring_.data() + at, n);
      from += n;
    }
  }

 private:
  std::vector<uint8_t> ring_;
  size_t mask_ = 0;
  size_t dict_ = 0;
  uint64_t pos_ = 0;
};

}  // namespace ace
