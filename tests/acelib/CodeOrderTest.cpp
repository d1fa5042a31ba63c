// The code order must be exactly what the format's partition procedure gives, for every
// list of lengths: the codes follow from it, in this writer and in other archivers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/acelib/format/CodeOrder.h"

namespace {

struct Entry {
  uint8_t length;
  uint16_t symbol;
};

// The procedure as the format describes it, kept plain on purpose: (length, symbol) pairs,
// one exchange at a time, both calls as calls.
void Procedure(std::vector<Entry>& e, int lo, int hi) {
  int i = lo, j = hi;
  const int p = e[static_cast<size_t>(hi)].length;
  auto len = [&](int k) { return e[static_cast<size_t>(k)].length; };
  auto exchange = [&](int a, int b) { std::swap(e[static_cast<size_t>(a)], e[static_cast<size_t>(b)]); };
  while (true) {
    while (len(i) > p) ++i;
    while (len(j) < p) --j;
    if (i <= j) {
      exchange(i, j);
      ++i;
      --j;
    }
    if (i >= j) break;
  }
  if (lo < j) {
    if (j - lo >= 2)
      Procedure(e, lo, j);
    else if (len(lo) < len(j))
      exchange(lo, j);
  }
  if (i < hi) {
    if (hi - i >= 2)
      Procedure(e, i, hi);
    else if (len(i) < len(hi))
      exchange(i, hi);
  }
}

// Empty when OrderByLength gives the procedure's order (and moves each length with its
// symbol), else the first difference.
std::string Difference(const std::vector<uint8_t>& lengths) {
  const int count = static_cast<int>(lengths.size());
  std::vector<Entry> expected(lengths.size());
  for (size_t k = 0; k < expected.size(); ++k) expected[k] = {lengths[k], static_cast<uint16_t>(k)};
  if (count > 1) Procedure(expected, 0, count - 1);

  std::vector<uint8_t> len = lengths;
  std::vector<uint16_t> sym(lengths.size());
  std::iota(sym.begin(), sym.end(), uint16_t{0});
  ace::format::OrderByLength(len.data(), sym.data(), count);
  for (size_t k = 0; k < expected.size(); ++k) {
    if (sym[k] != expected[k].symbol || len[k] != expected[k].length)
      return "position " + std::to_string(k) + ": symbol " + std::to_string(sym[k]) + " length " +
             std::to_string(len[k]) + ", expected symbol " + std::to_string(expected[k].symbol) + " length " +
             std::to_string(expected[k].length);
  }
  return {};
}

std::string Describe(const std::vector<uint8_t>& lengths) {
  std::string s;
  for (size_t k = 0; k < lengths.size() && k < 64; ++k) s += std::to_string(lengths[k]) + ' ';
  if (lengths.size() > 64) s += "... (" + std::to_string(lengths.size()) + " entries)";
  return s;
}

using Rng = std::mt19937;

int Uniform(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

std::vector<uint8_t> Random(Rng& rng, int n, int most) {
  std::vector<uint8_t> v(static_cast<size_t>(n));
  for (uint8_t& x : v) x = static_cast<uint8_t>(Uniform(rng, 0, most));
  return v;
}

// Lists drawn from a few values: what a range deep in the recursion holds.
std::vector<uint8_t> FewValues(Rng& rng, int n, int distinct) {
  std::vector<uint8_t> values(static_cast<size_t>(distinct));
  for (uint8_t& x : values) x = static_cast<uint8_t>(Uniform(rng, 0, 15));
  std::vector<uint8_t> v(static_cast<size_t>(n));
  for (uint8_t& x : v) x = values[static_cast<size_t>(Uniform(rng, 0, distinct - 1))];
  return v;
}

// A main table of a text: lengths 2..11 where symbols are used, long runs of unused ones.
std::vector<uint8_t> Runs(Rng& rng, int n) {
  std::vector<uint8_t> v;
  while (static_cast<int>(v.size()) < n) {
    const int run = std::min(n - static_cast<int>(v.size()), Uniform(rng, 1, Uniform(rng, 0, 1) ? 8 : 130));
    const bool unused = Uniform(rng, 0, 2) == 0;
    for (int k = 0; k < run; ++k) v.push_back(unused ? 0 : static_cast<uint8_t>(Uniform(rng, 2, 11)));
  }
  return v;
}

struct Kind {
  const char* name;
  std::function<std::vector<uint8_t>(Rng&, int)> make;
};

TEST(CodeOrder, MatchesTheProcedureOnRandomLists) {
  const Kind kinds[] = {
      {"lengths 0..15", [](Rng& r, int n) { return Random(r, n, 15); }},
      {"any byte", [](Rng& r, int n) { return Random(r, n, 255); }},
      {"lengths 0..127", [](Rng& r, int n) { return Random(r, n, 127); }},
      {"two values", [](Rng& r, int n) { return FewValues(r, n, 2); }},
      {"three values", [](Rng& r, int n) { return FewValues(r, n, 3); }},
      {"mostly unused",
       [](Rng& r, int n) {
         std::vector<uint8_t> v = Random(r, n, 11);
         for (uint8_t& x : v)
           if (Uniform(r, 0, 4) != 0) x = 0;
         return v;
       }},
      {"runs of unused symbols", Runs},
      {"all equal", [](Rng& r, int n) { return std::vector<uint8_t>(static_cast<size_t>(n), uint8_t(Uniform(r, 0, 15))); }},
      {"ascending",
       [](Rng& r, int n) {
         std::vector<uint8_t> v = Random(r, n, 15);
         std::sort(v.begin(), v.end());
         return v;
       }},
      {"descending",
       [](Rng& r, int n) {
         std::vector<uint8_t> v = Random(r, n, 15);
         std::sort(v.rbegin(), v.rend());
         return v;
       }},
  };
  // Sizes at the edges of 64-entry words, of the known equal orders and of the tables the
  // quick path takes, then random ones.
  const int edges[] = {1, 2, 3, 4, 8, 9, 10, 63, 64, 65, 66, 128, 129, 290, 299, 300, 301, 302, 1023, 1024, 1025, 1200};
  Rng rng(20261218);
  for (const Kind& kind : kinds) {
    std::vector<int> sizes(std::begin(edges), std::end(edges));
    for (int k = 0; k < 1500; ++k) sizes.push_back(Uniform(rng, 1, 600));
    for (int n : sizes) {
      const std::vector<uint8_t> lengths = kind.make(rng, n);
      const std::string difference = Difference(lengths);
      ASSERT_EQ(difference, "") << kind.name << ": " << Describe(lengths);
    }
  }
}

// Every list of up to 9 entries over three values, and of up to 6 over four: all the ways
// the two scans can meet, in every kind of range.
TEST(CodeOrder, MatchesTheProcedureOnEveryShortList) {
  for (const auto& [values, longest] : {std::pair{3, 9}, std::pair{4, 6}}) {
    for (int n = 1; n <= longest; ++n) {
      std::vector<uint8_t> lengths(static_cast<size_t>(n), 0);
      while (true) {
        const std::string difference = Difference(lengths);
        ASSERT_EQ(difference, "") << Describe(lengths);
        size_t k = 0;
        while (k < lengths.size() && ++lengths[k] == values) lengths[k++] = 0;
        if (k == lengths.size()) break;
      }
    }
  }
}

// The same with one value spread over ranges long enough for the bit-mask passes.
TEST(CodeOrder, MatchesTheProcedureWhereOneEntryDiffers) {
  for (int n : {9, 16, 64, 65, 200}) {
    for (int at = 0; at < n; ++at) {
      for (const auto& [common, odd] : {std::pair{3, 0}, std::pair{3, 7}, std::pair{0, 5}}) {
        std::vector<uint8_t> lengths(static_cast<size_t>(n), static_cast<uint8_t>(common));
        lengths[static_cast<size_t>(at)] = static_cast<uint8_t>(odd);
        const std::string difference = Difference(lengths);
        ASSERT_EQ(difference, "") << Describe(lengths);
      }
    }
  }
}

}  // namespace
