#include "platform/acelib/format/CodeOrder.h"

#include <utility>

namespace ace::format {
namespace {

void Exchange(uint8_t* len, uint16_t* sym, int a, int b) {
  std::swap(len[a], len[b]);
  std::swap(sym[a], sym[b]);
}

// Recursion depth is bounded by the table size (at most a few hundred entries).
void Order(uint8_t* len, uint16_t* sym, int lo, int hi) {
  int i = lo, j = hi;
  const uint8_t p = len[hi];
  do {
    while (len[i] > p) ++i;
    while (len[j] < p) --j;
    if (i <= j) {
      Exchange(len, sym, i, j);
      ++i;
      --j;
    }
  } while (i < j);
  if (lo < j) {
    if (j - lo >= 2)
      Order(len, sym, lo, j);
    else if (len[lo] < len[j])
      Exchange(len, sym, lo, j);
  }
  if (i < hi) {
    if (hi - i >= 2)
      Order(len, sym, i, hi);
    else if (len[i] < len[hi])
      Exchange(len, sym, i, hi);
  }
}

}  // namespace

void OrderByLength(uint8_t* lengths, uint16_t* symbols, int count) {
  if (count > 1) Order(lengths, symbols, 0, count - 1);
}

}  // namespace ace::format
