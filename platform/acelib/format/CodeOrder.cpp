#include "platform/acelib/format/CodeOrder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

namespace ace::format {
namespace {

// Lengths stay one byte each, apart from their symbols, so that the fast path compares
// eight of them in one 64-bit word.
struct Entries {
  uint8_t* lengths;
  uint16_t* symbols;
};

void Exchange(const Entries& e, int a, int b) {
  std::swap(e.lengths[a], e.lengths[b]);
  std::swap(e.symbols[a], e.symbols[b]);
}

// The procedure step by step. It is the cheapest way through a short range, it takes the
// inputs the fast path does not, and it defines the order of equal lengths below.
// Recursion depth is bounded by the table size.
void OrderStepwise(const Entries& e, int lo, int hi) {
  const uint8_t* len = e.lengths;
  while (true) {
    const uint8_t p = len[hi];
    int i = lo, j = hi;
    do {
      while (len[i] > p) ++i;
      while (len[j] < p) --j;
      if (i <= j) Exchange(e, i++, j--);
    } while (i < j);
    if (lo < j) {
      if (j - lo >= 2)
        OrderStepwise(e, lo, j);
      else if (len[lo] < len[j])
        Exchange(e, lo, j);
    }
    if (i >= hi) return;
    if (hi - i < 2) {
      if (len[i] < len[hi]) Exchange(e, i, hi);
      return;
    }
    lo = i;  // the second call, as a loop
  }
}

// A range of equal lengths still gets permuted, but only by its size: the permutation for
// each size is worked out once and applied instead of partitioning such ranges (most
// entries end in one, as lengths take few distinct values).
constexpr int kKnownSizes = 300;
struct EqualOrders {
  std::vector<uint16_t> from;  // for size n from offset[n]: position t takes entry from[t]
  int offset[kKnownSizes + 1] = {};
};

const EqualOrders& Equal() {
  static const EqualOrders orders = [] {
    EqualOrders o;
    std::vector<uint8_t> len(kKnownSizes, 1);
    std::vector<uint16_t> sym(kKnownSizes);
    for (int n = 3; n <= kKnownSizes; ++n) {
      o.offset[n] = static_cast<int>(o.from.size());
      for (int t = 0; t < n; ++t) sym[static_cast<size_t>(t)] = static_cast<uint16_t>(t);
      OrderStepwise({len.data(), sym.data()}, 0, n - 1);
      o.from.insert(o.from.end(), sym.begin(), sym.begin() + n);
    }
    return o;
  }();
  return orders;
}

void OrderEqual(const Entries& e, const EqualOrders& orders, int lo, int n) {
  const uint16_t* from = orders.from.data() + orders.offset[n];
  uint16_t copy[kKnownSizes];
  std::memcpy(copy, e.symbols + lo, sizeof(uint16_t) * static_cast<size_t>(n));
  for (int t = 0; t < n; ++t) e.symbols[lo + t] = copy[from[t]];
}

// The fast path. A partition pass of the procedure exchanges the k-th entry from the left
// that is not longer than the pivot with the k-th entry from the right that is not shorter,
// until the two scans meet; which entries those are is decided before any exchange (the
// scans never look at an exchanged entry, except at the meeting point, where the rule
// below stands in for it). So each pass first marks the stopping places of both scans, as
// bit masks built eight lengths at a time, then pairs them up bit by bit. The scans'
// data-dependent stops were what cost most in the step-by-step form.
constexpr int kMost = 1024;  // entries the fast path takes (real tables have at most 290)
constexpr int kWords = kMost / 64 + 1;
constexpr int kShortRange = 8;  // shorter ranges go step by step

constexpr uint64_t kLowBits = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

uint64_t Load8(const uint8_t* p) {
  uint64_t x;
  std::memcpy(&x, p, sizeof x);
  return x;
}

// Byte flags (0x80 or 0) as bits: byte t of a little-endian load, i.e. entry t, to bit t.
uint64_t FlagsForward(uint64_t flags) { return ((flags >> 7) * 0x0102040810204080ull) >> 56; }
// The same with entry t to bit 7 - t, for masks counted from the right end.
uint64_t FlagsBackward(uint64_t flags) { return ((flags >> 7) * 0x8040201008040201ull) >> 56; }

bool IsLittleEndian() { return std::endian::native == std::endian::little; }

struct Work {
  Entries e;
  const EqualOrders& equal;
  // Bit k of left: entry lo + k is not longer than the pivot. Bit k of right: entry hi - k
  // is not shorter. One bit past the range is set in both, so that a search always ends.
  uint64_t left[kWords];
  uint64_t right[kWords];
};

enum Shape { kNoneLonger = 1, kNoneShorter = 2 };

// Lengths must be below 128 (one spare bit per byte) and readable 64 bytes around the range.
int MarkStops(Work& w, int lo, int hi, unsigned pivot) {
  const uint8_t* len = w.e.lengths;
  const int n = hi - lo + 1;
  const uint64_t p = kLowBits * pivot;
  uint64_t allLeft = ~0ull, allRight = ~0ull;
  for (int k = 0, base = 0; base <= n; ++k, base += 64) {
    uint64_t left = 0, right = 0;
    for (int c = 0; c < 8; ++c) {
      // Per byte, 0x80 + a - b keeps its top bit exactly when a >= b, and never borrows.
      const uint64_t x = Load8(len + lo + base + 8 * c);
      left |= FlagsForward(((p | kHighBits) - x) & kHighBits) << (8 * c);
      const uint64_t y = Load8(len + hi - base - 8 * c - 7);
      right |= FlagsBackward(((y | kHighBits) - p) & kHighBits) << (8 * c);
    }
    const int inside = n - base;
    if (inside < 64) {
      const uint64_t keep = (uint64_t{1} << inside) - 1;
      allLeft &= left | ~keep;
      allRight &= right | ~keep;
      left = (left & keep) | (uint64_t{1} << inside);
      right = (right & keep) | (uint64_t{1} << inside);
    } else {
      allLeft &= left;
      allRight &= right;
    }
    w.left[k] = left;
    w.right[k] = right;
  }
  return (allLeft == ~0ull ? kNoneLonger : 0) | (allRight == ~0ull ? kNoneShorter : 0);
}

void OrderFast(Work& w, int lo, int hi) {
  const Entries& e = w.e;
  while (true) {
    if (hi - lo < kShortRange) return OrderStepwise(e, lo, hi);
    const int n = hi - lo + 1;
    const unsigned pivot = e.lengths[hi];
    const int shape = MarkStops(w, lo, hi, pivot);
    if (shape == (kNoneLonger | kNoneShorter) && n <= kKnownSizes) return OrderEqual(e, w.equal, lo, n);
    int i = lo, j = hi;
    // Where the scans end apart, a side whose entries all equal the pivot is known without
    // looking (with i == j the entry there belongs to both sides).
    bool leftEqual = false, rightEqual = false;
    if (shape & kNoneShorter) {
      // The right scan stops at once every time.
      int k = 0, base = lo;
      uint64_t bits = w.left[0];
      for (;;) {
        while (!bits) {
          bits = w.left[++k];
          base += 64;
        }
        const int a = base + std::countr_zero(bits);
        if (a > j) {
          i = j + 1;
          break;
        }
        Exchange(e, a, j);
        bits &= bits - 1;
        i = a + 1;
        --j;
        if (i >= j) break;
      }
      rightEqual = true;
    } else if (shape & kNoneLonger) {
      // The left scan stops at once every time.
      int k = 0, base = hi;
      uint64_t bits = w.right[0];
      for (;;) {
        while (!bits) {
          bits = w.right[++k];
          base -= 64;
        }
        const int b = base - std::countr_zero(bits);
        if (b < i) {
          j = i - 1;
          break;
        }
        Exchange(e, i, b);
        bits &= bits - 1;
        ++i;
        j = b - 1;
        if (i >= j) break;
      }
      leftEqual = true;
    } else {
      int ki = 0, kj = 0, baseI = lo, baseJ = hi;
      uint64_t bitsI = w.left[0], bitsJ = w.right[0];
      for (;;) {
        // A scan that runs past the other's last exchange stops right there, at an entry
        // it swapped in; the min and max stand in for that.
        while (!bitsI) {
          bitsI = w.left[++ki];
          baseI += 64;
        }
        const int a = std::min(baseI + std::countr_zero(bitsI), j + 1);
        while (!bitsJ) {
          bitsJ = w.right[++kj];
          baseJ -= 64;
        }
        const int b = std::max(baseJ - std::countr_zero(bitsJ), a - 1);
        if (a > b) {
          i = a;
          j = b;
          break;
        }
        Exchange(e, a, b);
        bitsI &= bitsI - 1;
        bitsJ &= bitsJ - 1;
        i = a + 1;
        j = b - 1;
        if (i >= j) break;
      }
    }
    if (lo < j) {
      if (j - lo >= 2) {
        if (leftEqual && i > j && j - lo + 1 <= kKnownSizes)
          OrderEqual(e, w.equal, lo, j - lo + 1);
        else
          OrderFast(w, lo, j);
      } else if (e.lengths[lo] < e.lengths[j]) {
        Exchange(e, lo, j);
      }
    }
    if (i >= hi) return;
    if (hi - i < 2) {
      if (e.lengths[i] < e.lengths[hi]) Exchange(e, i, hi);
      return;
    }
    if (rightEqual && i > j && hi - i + 1 <= kKnownSizes) return OrderEqual(e, w.equal, i, hi - i + 1);
    lo = i;
  }
}

}  // namespace

void OrderByLength(uint8_t* lengths, uint16_t* symbols, int count) {
  if (count <= 1) return;
  uint8_t anyBits = 0;  // its top bit tells a length of 128 or more
  for (int k = 0; k < count; ++k) anyBits |= lengths[k];
  if (count > kMost || (anyBits & 0x80) != 0 || !IsLittleEndian()) {
    OrderStepwise({lengths, symbols}, 0, count - 1);
    return;
  }
  // Room for whole words of loads at both ends of the table.
  uint8_t padded[64 + kMost + 64];
  std::memset(padded, 0, 64);
  std::memcpy(padded + 64, lengths, static_cast<size_t>(count));
  std::memset(padded + 64 + count, 0, 64);
  Work w{{padded + 64, symbols}, Equal(), {}, {}};
  OrderFast(w, 0, count - 1);
  std::memcpy(lengths, padded + 64, static_cast<size_t>(count));
}

}  // namespace ace::format
