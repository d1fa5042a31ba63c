#include "platform/acelib/core/Window.h"

#include <algorithm>
#include <cstring>

namespace ace {
namespace {
constexpr size_t kMinRing = size_t{1} << 20;
}

void Window::Prepare(size_t dictSize, bool keepHistory) {
  if (!keepHistory) {
    pos_ = 0;
    dict_ = 0;
  }
  dict_ = std::max(dict_, dictSize);
  // Twice the dictionary: one half is history, the other the bytes not yet handed on.
  size_t want = kMinRing;
  while (want < 2 * dict_) want <<= 1;
  if (want <= RingSize() && !ring_.empty()) return;
  std::vector<uint8_t> grown(want + kSlack, 0);
  if (keepHistory && !ring_.empty()) {
    const uint64_t keep = std::min<uint64_t>(pos_, RingSize());
    for (uint64_t p = pos_ - keep; p < pos_; ++p) grown[p & (want - 1)] = At(p);
  }
  ring_.swap(grown);
  mask_ = want - 1;
}

void Window::Append(const uint8_t* data, size_t size) {
  // Only the last ring's worth can matter.
  if (size > RingSize()) {
    pos_ += size - RingSize();
    data += size - RingSize();
    size = RingSize();
  }
  while (size > 0) {
    const size_t at = pos_ & mask_;
    const size_t n = std::min(size, RingSize() - at);
    std::memcpy(ring_.data() + at, data, n);
    pos_ += n;
    data += n;
    size -= n;
  }
}

}  // namespace ace
