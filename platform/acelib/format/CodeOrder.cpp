#include "platform/acelib/format/CodeOrder.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace ace::format {
namespace {

// Each entry is one word, length above symbol, so that an exchange moves one value and a
// length comparison is one comparison of whole words against a bound. Every table is
// ordered once per block on the decoding path, so this is worth it.
using Key = uint32_t;
constexpr int kShift = 16;

// The procedure as the format gives it. Recursion depth is bounded by the table size (at
// most a few hundred entries).
template <bool kShortcut>
void Order(Key* e, int lo, int hi);

// A range of equal lengths still gets permuted, but only by its size: the permutation for
// each size is worked out once, and applied instead of sorting such ranges (where most of
// the procedure's time goes, as lengths take few distinct values).
constexpr int kKnownSizes = 300;
struct EqualOrders {
  std::vector<uint16_t> from;  // for size n from offset[n]: position t takes entry from[t]
  int offset[kKnownSizes + 1] = {};
};

const EqualOrders& Equal() {
  static const EqualOrders orders = [] {
    EqualOrders o;
    std::vector<Key> keys(kKnownSizes);
    for (int n = 3; n <= kKnownSizes; ++n) {
      o.offset[n] = static_cast<int>(o.from.size());
      for (int t = 0; t < n; ++t) keys[static_cast<size_t>(t)] = static_cast<Key>(t);
      Order<false>(keys.data(), 0, n - 1);
      for (int t = 0; t < n; ++t) o.from.push_back(static_cast<uint16_t>(keys[static_cast<size_t>(t)]));
    }
    return o;
  }();
  return orders;
}

bool OrderedAsEqual(Key* e, int lo, int hi) {
  const int n = hi - lo + 1;
  if (n < 3 || n > kKnownSizes) return false;
  const Key length = e[lo] >> kShift;
  for (int k = lo + 1; k <= hi; ++k)
    if ((e[k] >> kShift) != length) return false;
  const EqualOrders& orders = Equal();
  const uint16_t* from = orders.from.data() + orders.offset[n];
  Key copy[kKnownSizes];
  std::copy(e + lo, e + hi + 1, copy);
  for (int t = 0; t < n; ++t) e[lo + t] = copy[from[t]];
  return true;
}

template <bool kShortcut>
void Order(Key* e, int lo, int hi) {
  while (true) {
    if (kShortcut && OrderedAsEqual(e, lo, hi)) return;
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
        Order<kShortcut>(e, lo, j);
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
  Order<true>(e, 0, count - 1);
  for (int k = 0; k < count; ++k) {
    lengths[k] = static_cast<uint8_t>(e[k] >> kShift);
    symbols[k] = static_cast<uint16_t>(e[k]);
  }
}

}  // namespace ace::format
