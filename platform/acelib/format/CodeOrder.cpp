#include "platform/acelib/format/CodeOrder.h"

#include <memory>
#include <utility>

namespace ace::format {
namespace {

// Each entry is one word, length above symbol, so that an exchange moves one value and a
// length comparison is one comparison of whole words against a bound. Every table is
// ordered once per block on the decoding path, so this is worth it.
using Key = uint32_t;
constexpr int kShift = 16;

// Recursion depth is bounded by the table size (at most a few hundred entries).
void Order(Key* e, int lo, int hi) {
  while (true) {
    int i = lo, j = hi;
    const Key p = e[hi] >> kShift;
    const Key above = (p + 1) << kShift;  // length > p  <=>  key >= above
    const Key below = p << kShift;        // length < p  <=>  key < below
    do {
      while (e[i] >= above) ++i;
      while (e[j] < below) --j;
      if (i <= j) {
        std::swap(e[i], e[j]);
        ++i;
        --j;
      }
    } while (i < j);
    if (lo < j) {
      if (j - lo >= 2)
        Order(e, lo, j);
      else if ((e[lo] >> kShift) < (e[j] >> kShift))
        std::swap(e[lo], e[j]);
    }
    if (i >= hi) return;
    if (hi - i < 2) {
      if ((e[i] >> kShift) < (e[hi] >> kShift)) std::swap(e[i], e[hi]);
      return;
    }
    lo = i;  // the second call, as a loop
  }
}

}  // namespace

void OrderByLength(uint8_t* lengths, uint16_t* symbols, int count) {
  if (count <= 1) return;
  constexpr int kMost = 1024;
  Key keys[kMost];
  Key* e = keys;
  std::unique_ptr<Key[]> large;
  if (count > kMost) {
    large = std::make_unique<Key[]>(static_cast<size_t>(count));
    e = large.get();
  }
  for (int k = 0; k < count; ++k) e[k] = Key{lengths[k]} << kShift | symbols[k];
  Order(e, 0, count - 1);
  for (int k = 0; k < count; ++k) {
    lengths[k] = static_cast<uint8_t>(e[k] >> kShift);
    symbols[k] = static_cast<uint16_t>(e[k]);
  }
}

}  // namespace ace::format
