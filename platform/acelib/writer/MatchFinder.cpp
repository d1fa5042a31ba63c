#include "platform/acelib/writer/MatchFinder.h"

#include <algorithm>
#include <cstring>

namespace ace::writer {
namespace {

// Room past the reachable window for new bytes; larger than the longest match so that a
// match search always sees its whole length before the next refill.
constexpr size_t kLookahead = size_t{1} << 16;

}  // namespace

MatchFinder::MatchFinder(unsigned windowBits, MatchIndex index, const MatchSearch& search)
    : window_(size_t{1} << windowBits),
      capacity_(2 * window_ + kLookahead),
      prefix_(index == MatchIndex::kChains3 || index == MatchIndex::kTree3 ? 3 : 4),
      rows_(index == MatchIndex::kRows4),
      hashBits_(rows_                         ? std::clamp(windowBits - 6, 8u, 14u)
                : index == MatchIndex::kTree3 ? std::clamp(windowBits - 2, 12u, 20u)
                                              : std::clamp(windowBits - 2, 12u, 17u)),
      buffer_(capacity_ + kSlack, 0),
      treeSearch_(search) {
  if (index == MatchIndex::kTree3) {
    head_.assign(size_t{1} << hashBits_, 0);
    tree_.assign(2 * window_, 0);
    if (treeSearch_.niceLength < prefix_) treeSearch_.niceLength = prefix_;
    found_.reserve(treeSearch_.depth + 1);
  } else if (rows_) {
    table_.assign(size_t{1} << hashBits_, Row{});
    next_.assign(size_t{1} << hashBits_, 0);
  } else {
    head_.assign(size_t{1} << hashBits_, 0);
    prev_.assign(window_, 0);
  }
}

size_t MatchFinder::Append(std::span<const uint8_t> bytes) {
  const size_t n = std::min(bytes.size(), capacity_ - size_);
  if (n > 0) std::memcpy(buffer_.data() + size_, bytes.data(), n);
  size_ += n;
  return n;
}

size_t MatchFinder::Slide(size_t position) {
  if (size_ < capacity_ || position < 2 * window_) return 0;
  // Whole windows only, so that position mod window (the chain index) stays valid.
  const size_t shift = (position - window_) / window_ * window_;
  std::memmove(buffer_.data(), buffer_.data() + shift, size_ - shift);
  size_ -= shift;
  inserted_ = inserted_ > shift ? inserted_ - shift : 0;
  const auto down = [shift](uint32_t& link) { link = link > shift ? static_cast<uint32_t>(link - shift) : 0; };
  std::for_each(head_.begin(), head_.end(), down);
  std::for_each(prev_.begin(), prev_.end(), down);
  std::for_each(tree_.begin(), tree_.end(), down);
  for (Row& row : table_) std::for_each(std::begin(row.links), std::end(row.links), down);
  return shift;
}

void MatchFinder::Descend(size_t position, size_t lowest, bool record) {
  const size_t available = size_ - position;
  if (available < prefix_) return;
  // Strings are ordered by their first `most` bytes; one that long replaces the older
  // node, which can never be the better match again.
  const unsigned most = static_cast<unsigned>(std::min<size_t>(treeSearch_.niceLength, available));
  const unsigned longest = static_cast<unsigned>(std::min<size_t>(kMaxMatch, available));
  const uint8_t* data = buffer_.data();
  const uint8_t* here = data + position;
  const size_t ring = window_ - 1;
  // One window back shares this position's slot, which is being rewritten.
  size_t floor = position >= window_ ? position - window_ + 1 : 0;
  if (lowest > floor) floor = lowest;

  uint32_t& root = head_[Hash(position) >> (32 - hashBits_)];
  uint32_t link = root;
  root = static_cast<uint32_t>(position + 1);
  uint32_t* smaller = &tree_[2 * (position & ring)];
  uint32_t* larger = smaller + 1;
  unsigned smallerLength = 0;  // bytes every string in the smaller subtree shares with here
  unsigned largerLength = 0;
  unsigned best = prefix_ - 1;
  for (unsigned depth = treeSearch_.depth;; --depth) {
    if (link == 0 || link - 1 < floor || depth == 0) {
      *smaller = 0;
      *larger = 0;
      return;
    }
    const size_t candidate = link - 1;
    uint32_t* const pair = &tree_[2 * (candidate & ring)];
    const uint8_t* there = data + candidate;
    unsigned length = std::min(smallerLength, largerLength);
    if (there[length] == here[length]) {
      length = MatchLength(candidate, position, most, length);
      if (record && length > best) {
        best = length;
        const unsigned full = length == most ? MatchLength(candidate, position, longest, length) : length;
        found_.push_back({static_cast<uint32_t>(position - candidate), full});
      }
      if (length == most) {
        *smaller = pair[0];
        *larger = pair[1];
        return;
      }
    }
    if (there[length] < here[length]) {
      *smaller = link;
      smaller = pair + 1;
      link = *smaller;
      smallerLength = length;
    } else {
      *larger = link;
      larger = pair;
      link = *larger;
      largerLength = length;
    }
  }
}

void MatchFinder::InsertUpTo(size_t end) {
  if (!tree_.empty()) {
    for (size_t p = inserted_; p < end; ++p) Descend(p, 0, false);
    if (end > inserted_) inserted_ = end;
    return;
  }
  end = std::min(end, size_ >= prefix_ ? size_ - prefix_ + 1 : 0);
  if (rows_) {
    for (size_t p = inserted_; p < end; ++p) {
      const uint32_t h = Hash(p);
      const uint32_t r = h >> (32 - hashBits_);
      const unsigned slot = next_[r];
      table_[r].checks[slot] = static_cast<uint8_t>(h >> (24 - hashBits_));
      table_[r].links[slot] = static_cast<uint32_t>(p + 1);
      next_[r] = static_cast<uint8_t>((slot + 1) & (kRowSize - 1));
    }
    // Rows are scattered over a table larger than the caches: ask for the ones a few
    // positions ahead while the parser works on this one.
    constexpr size_t kAhead = 4;
    if (end + kAhead + 4 <= size_) {
      const Row* ahead = &table_[Hash(end + kAhead) >> (32 - hashBits_)];
      __builtin_prefetch(ahead);
      __builtin_prefetch(reinterpret_cast<const uint8_t*>(ahead) + 64);
    }
  } else {
    const size_t ring = window_ - 1;
    for (size_t p = inserted_; p < end; ++p) {
      uint32_t& slot = head_[Hash(p) >> (32 - hashBits_)];
      prev_[p & ring] = slot;
      slot = static_cast<uint32_t>(p + 1);
    }
  }
  if (end > inserted_) inserted_ = end;
}

}  // namespace ace::writer
