/*
 * Turns symbol counts into length-limited prefix codes. BuildCodeTable first gets optimal lengths
 * by package-merge, trims the unused tail, then derives the code bits from what is left. Ordered
 * supplies the sorted pairs for both OrderByLength and AssignCodes, so the symbol order and the
 * codes rest on the same tie-breaking.
 */
#include "platform/acelib/writer/Huffman.h"

#include <algorithm>
#include <numeric>

#include "platform/acelib/format/CodeOrder.h"

namespace ace::writer {
namespace {

struct Entry {
  uint8_t length;
  uint16_t symbol;
};

std::vector<Entry> Ordered(std::span<const uint8_t> lengths) {
  std::vector<uint8_t> len(lengths.begin(), lengths.end());
  std::vector<uint16_t> sym(lengths.size());
  std::iota(sym.begin(), sym.end(), uint16_t{0});
  format::OrderByLength(len.data(), sym.data(), static_cast<int>(len.size()));
  std::vector<Entry> e(lengths.size());
  for (size_t k = 0; k < e.size(); ++k) e[k] = {len[k], sym[k]};
  return e;
}

}  // namespace

// Counts 1, 1, 2 with maxLength 2 give the lower level 1, 1, 2 and one package of weight 2. The
// upper level is then the three leaves and that package. Taking 2 * 3 - 2 = 4 items adds one to
// each length, and the package takes two items below, so the lengths end as 2, 2, 1. maxLength
// must be at least 1, and 2^maxLength no less than the number of used symbols.
std::vector<uint8_t> LimitedCodeLengths(std::span<const uint32_t> counts, unsigned maxLength) {
  std::vector<uint8_t> lengths(counts.size(), 0);
  std::vector<uint16_t> used;
  for (size_t s = 0; s < counts.size(); ++s)
    if (counts[s] > 0) used.push_back(static_cast<uint16_t>(s));
  if (used.empty()) return lengths;
  if (used.size() == 1) {
    lengths[used[0]] = 1;
    return lengths;
  }
  // The merge below needs its leaves in ascending weight; packages come out ascending because they
  // pair neighbours of a sorted list.
  std::stable_sort(used.begin(), used.end(), [&](uint16_t a, uint16_t b) { return counts[a] < counts[b]; });

  // Package-merge. Each level's list is the leaves merged with the packages formed from
  // adjacent pairs of the level below; only whether an item is a leaf (and which) is
  // kept, because the first 2p items of a level are exactly those the first p packages
  // above it consist of.
  struct Item {
    uint64_t weight;
    int leaf;  // symbol, or -1 for a package
  };
  const size_t n = used.size();
  std::vector<std::vector<Item>> levels(maxLength);
  std::vector<Item> leaves(n);
  for (size_t k = 0; k < n; ++k) leaves[k] = {counts[used[k]], used[k]};
  levels[0] = leaves;
  for (unsigned level = 1; level < maxLength; ++level) {
    const auto& below = levels[level - 1];
    std::vector<Item> packages;
    packages.reserve(below.size() / 2);
    // An odd item at the end has no partner and is dropped.
    for (size_t k = 0; k + 1 < below.size(); k += 2)
      packages.push_back({below[k].weight + below[k + 1].weight, -1});
    auto& merged = levels[level];
    merged.reserve(n + packages.size());
    std::merge(leaves.begin(), leaves.end(), packages.begin(), packages.end(), std::back_inserter(merged),
               [](const Item& a, const Item& b) { return a.weight < b.weight; });
  }
  size_t take = 2 * n - 2;
  for (unsigned level = maxLength; level-- > 0;) {
    const auto& items = levels[level];
    size_t packages = 0;
    for (size_t k = 0; k < take && k < items.size(); ++k) {
      if (items[k].leaf >= 0)
        ++lengths[static_cast<size_t>(items[k].leaf)];
      else
        ++packages;
    }
    take = 2 * packages;
  }
  return lengths;
}

std::vector<uint16_t> OrderByLength(std::span<const uint8_t> lengths) {
  std::vector<uint16_t> symbols;
  for (const Entry& e : Ordered(lengths)) symbols.push_back(e.symbol);
  return symbols;
}

std::vector<Code> AssignCodes(std::span<const uint8_t> lengths, unsigned maxLength) {
  std::vector<Code> codes(lengths.size());
  if (lengths.empty()) return codes;
  std::vector<Entry> e = Ordered(lengths);
  size_t used = 0;
  while (used < e.size() && e[used].length > 0) ++used;
  // Only the local entry changes: the caller's lengths may still say 0 for a symbol that gets a
  // one-bit code here.
  if (used < 2) {
    e[0].length = 1;
    used = 1;
  }
  // Codes are handed out from the shortest length to the longest, with next counting in units of
  // the longest code. Lengths 2, 2, 1 with maxLength 2 give 0 to the short symbol, then 10 and 11,
  // and next ends at 4, which is exactly full.
  uint32_t next = 0;
  for (size_t pos = used; pos-- > 0;) {
    const unsigned length = e[pos].length;
    if (length > maxLength) return {};
    codes[e[pos].symbol] = {static_cast<uint16_t>(next >> (maxLength - length)), static_cast<uint8_t>(length)};
    next += 1u << (maxLength - length);
    if (next > (1u << maxLength)) return {};
  }
  return codes;
}

CodeTable BuildCodeTable(std::span<const uint32_t> counts, unsigned maxLength) {
  CodeTable table;
  table.lengths = LimitedCodeLengths(counts, maxLength);
  size_t count = table.lengths.size();
  while (count > 1 && table.lengths[count - 1] == 0) --count;
  // Trimming comes before AssignCodes because the codes must follow from exactly the lengths that
  // are sent. Empty or all-zero counts leave a single length of 0.
  table.lengths.resize(std::max<size_t>(count, 1), 0);
  table.codes = AssignCodes(table.lengths, maxLength);
  return table;
}

}  // namespace ace::writer
